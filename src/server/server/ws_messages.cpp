/*
 * Parses client messages of graphql-ws and builds the texts of the server's messages.
 * parse_client_message checks, in turn, for JSON, an object and a type, then for an id on start
 * and stop. It hands a start payload to decode_request, so a start follows the same request rules
 * as an HTTP body. The builders serialize small JSON objects, so ids and reasons are escaped by
 * Boost.JSON.
 */
#include "server/server/ws_messages.hpp"

#include "server/server/request_decoding.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace tovrin::server::ws {

namespace json = boost::json;

namespace {

std::string typed(std::string_view type) { return json::serialize(json::object{{"type", type}}); }

std::string with_id(std::string_view type, std::string_view id) {
  return json::serialize(json::object{{"type", type}, {"id", id}});
}

std::string with_payload(std::string_view type, std::string_view id, const json::value& payload) {
  return json::serialize(json::object{{"type", type}, {"id", id}, {"payload", payload}});
}

}  // namespace

ClientMessage parse_client_message(std::string_view text) {
  boost::system::error_code ec;
  const json::value parsed = json::parse(text, ec);
  if (ec) return Malformed{"Message is not valid JSON"};
  const json::object* message = parsed.if_object();
  if (message == nullptr) return Malformed{"Message is not a JSON object"};
  const json::value* type_field = message->if_contains("type");
  if (type_field == nullptr || !type_field->is_string()) return Malformed{"Message has no type"};
  const std::string_view type = type_field->get_string();

  // connection_init and connection_terminate need no id, and any id or payload on them is ignored.
  if (type == "connection_init") return ConnectionInit{};
  if (type == "connection_terminate") return ConnectionTerminate{};
  // Every other type is Malformed, so it is answered for the whole connection rather than for an
  // operation.
  if (type != "start" && type != "stop") return Malformed{"Unknown message type: " + std::string(type)};

  const json::value* id_field = message->if_contains("id");
  if (id_field == nullptr || !id_field->is_string()) return Malformed{"Message has no operation id"};
  std::string id(id_field->get_string());
  // Any payload on a stop is ignored.
  if (type == "stop") return Stop{std::move(id)};

  const json::value* payload = message->if_contains("payload");
  // Once the id is known, a faulty payload becomes BadStart rather than Malformed, so the fault is
  // reported against that operation instead of the connection.
  if (payload == nullptr) return BadStart{std::move(id), "Start message has no payload"};
  auto request = decode_request(*payload);
  // The decode error's text becomes the reason; a payload without a string query, for instance,
  // gives the MissingQuery text.
  if (!request) return BadStart{std::move(id), std::string(request.error().to_string())};
  return Start{std::move(id), std::move(request).value()};
}

std::string connection_ack() { return typed("connection_ack"); }
std::string keep_alive() { return typed("ka"); }

std::string connection_error(std::string_view reason) {
  // The nested braces become the object {"message": reason}.
  return json::serialize(json::object{{"type", "connection_error"}, {"payload", {{"message", reason}}}});
}

std::string data(std::string_view id, const json::value& payload) { return with_payload("data", id, payload); }
std::string error(std::string_view id, const json::value& errors) { return with_payload("error", id, errors); }
std::string complete(std::string_view id) { return with_id("complete", id); }

// For example, error_list("boom") is [{"message":"boom"}].
json::value error_list(std::string_view message) { return json::array{json::object{{"message", message}}}; }

}  // namespace tovrin::server::ws
