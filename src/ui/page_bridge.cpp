/*
 * Exposes shell commands to the served page. The injected script defines a frozen
 * window.tovrinShell whose invoke posts messages to the "tovrinShell" handler. on_message checks
 * the view's address, reads the command name and returns handle_command's JSON as the reply.
 */
#include "ui/page_bridge.hpp"

#include "ui/shell/description.hpp"
#include "ui/shell/handle_command.hpp"

#include <string_view>

namespace tovrin::ui {

namespace {

constexpr const char* kHandler = "tovrinShell";

// Only the page of the asset server may call commands: a page that navigated
// elsewhere gets no answer but a rejection.
bool from_our_page(const Application& app) {
  if (app.web_view == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(app.web_view);
  return uri != nullptr && std::string_view(uri).starts_with(app.page);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  const auto& app = *static_cast<Application*>(data);
  if (!from_our_page(app)) {
    webkit_script_message_reply_return_error_message(reply, "commands are only answered for the shell's own page");
    return TRUE;
  }
  // A message that is not an object, or whose command is not a string, leaves the name empty,
  // which handle_command rejects as not found; the args field is never read here.
  std::string name;
  if (jsc_value_is_object(message)) {
    JSCValue* command = jsc_value_object_get_property(message, "command");
    if (jsc_value_is_string(command)) {
      gchar* text = jsc_value_to_string(command);
      name = text;
      g_free(text);
    }
    g_object_unref(command);
  }
  const auto outcome = handle_command(name);
  if (!outcome) {
    webkit_script_message_reply_return_error_message(reply, outcome.error().c_str());
    return TRUE;
  }
  JSCValue* value = jsc_value_new_from_json(jsc_value_get_context(message), outcome.value().c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

}  // namespace

std::string bridge_script() {
  // The version is spliced into a JavaScript string literal. defineProperty without flags leaves
  // the property non-writable and non-configurable, so the page cannot replace the bridge.
  return R"js((() => {
  const handler = window.webkit.messageHandlers.tovrinShell;
  const invoke = (command, args) =>
    handler.postMessage({ command: String(command), args: args ?? {} }).catch((error) => {
      throw new Error(error && error.message !== undefined ? error.message : String(error));
    });
  const version = ")js" + std::string(kDescription.version) + R"js(";
  Object.defineProperty(window, "tovrinShell", {
    value: Object.freeze({ invoke, getVersion: () => Promise.resolve(version) }),
  });
})();
)js";
}

void install_page_bridge(Application& app, WebKitUserContentManager* content) {
  // The detail after "::" is the handler name registered on the next line, so only that handler's
  // messages reach on_message, with app as its data.
  g_signal_connect(content, "script-message-with-reply-received::tovrinShell", G_CALLBACK(on_message), &app);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandler, nullptr);
  // WebKit's patterns carry no port; the handler checks the whole address.
  const std::string allowed = "http://localhost/*";
  const gchar* allow_list[] = {allowed.c_str(), nullptr};
  const std::string source = bridge_script();
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace tovrin::ui
