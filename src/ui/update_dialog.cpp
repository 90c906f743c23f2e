/*
 * Runs one update check on a detached thread and shows any confirmation on the GTK main thread.
 * start_update_check gives run_update the running executable's path and a prompt made of ask and
 * restart_program. ask builds the message, hands a Question to the main loop through g_idle_add,
 * and blocks on its promise until show_dialog sets it.
 */
#include "ui/update_dialog.hpp"

#include "ui/shell/description.hpp"
#include "ui/updater/updater.hpp"

#include <gtk/gtk.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <thread>

namespace tovrin::ui {

namespace {

// Lives on ask's stack while show_dialog uses it. That is sound only because ask blocks on the
// future until show_dialog has set the answer.
struct Question {
  std::string text;
  bool installable;
  std::promise<bool> answer;
};

gboolean show_dialog(gpointer data) {
  auto& question = *static_cast<Question*>(data);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             question.installable ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
                                             question.text.c_str());
  const std::string title(kDescription.product_name);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Consent is true only for Yes on an installable offer, so the OK-only notice yields false.
  question.answer.set_value(question.installable && response == GTK_RESPONSE_YES);
  // G_SOURCE_REMOVE makes the idle callback run once.
  return G_SOURCE_REMOVE;
}

// Asks on the main thread and waits here, on the updater's thread, for the answer.
bool ask(const UpdateOffer& offer, bool installable) {
  const std::string product(kDescription.product_name);
  std::string text = "A new version of " + product + " is available: " + offer.version + " (this is " +
                     std::string(kDescription.version) + ").";
  if (!offer.notes.empty()) text += "\n\n" + offer.notes;
  text += installable ? "\n\nInstall it and restart now?"
                      : "\n\nIt cannot be installed here: the program's folder cannot be written by this user. "
                        "Ask the administrator to update it.";
  Question question{std::move(text), installable, {}};
  auto answer = question.answer.get_future();
  g_idle_add(show_dialog, &question);
  return answer.get();
}

}  // namespace

void start_update_check() {
  auto settings = built_in_update_settings();
  // An empty endpoint means the updater is off. Without the executable's path there is nothing to
  // replace, so the check is skipped silently.
  if (settings.endpoint.empty()) return;
  std::error_code ec;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  // libcurl's transfers block: the check has a thread of its own rather than holding
  // a runtime worker for up to its time-out.
  std::thread([settings = std::move(settings), executable] {
    const auto outcome = run_update(settings, kDescription.version, executable, {ask, restart_program});
    if (!outcome) spdlog::info("update: {}", outcome.error().chain());
  }).detach();
}

}  // namespace tovrin::ui
