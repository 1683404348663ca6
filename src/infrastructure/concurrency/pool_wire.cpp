/*
 * Converts the pool's values, records and failures to and from JSON and carries one JSON object
 * per channel message. Outgoing data passes a to_json overload and then send(). On the way in,
 * receive() checks only that the message is an object; the reading functions replace what does not
 * fit with empty values instead of failing.
 */
#include "infrastructure/concurrency/pool_wire.h"

namespace velto::pool_wire {

Json to_json(const Value& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return nullptr;
        else
          return v;
      },
      value);
}

Value value_from_json(const Json& json) {
  // The JSON type decides: 3 comes back as an integer, 3.0 as a double, and null, arrays and
  // objects as the empty value.
  if (json.is_boolean()) return json.get<bool>();
  if (json.is_number_integer()) return json.get<std::int64_t>();
  if (json.is_number_float()) return json.get<double>();
  if (json.is_string()) return json.get<std::string>();
  return std::monostate{};
}

Json to_json(const Record& record) {
  Json out = Json::object();
  for (const auto& [key, value] : record) out[key] = to_json(value);
  return out;
}

Record record_from_json(const Json& json) {
  Record out;
  if (!json.is_object()) return out;
  for (const auto& [key, value] : json.items()) out[key] = value_from_json(value);
  return out;
}

Json to_json(const ErrorDescription& failure) {
  return {{"type", failure.type}, {"module", failure.module}, {"message", failure.message},
          {"traceback", failure.traceback}};
}

ErrorDescription failure_from_json(const Json& json) {
  const auto text = [&](const char* key) {
    const auto found = json.find(key);
    // A missing field and one of another type both give an empty string.
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  return {text("type"), text("module"), text("message"), text("traceback")};
}

bool send(MessageChannel& channel, const Json& message) {
  // Invalid UTF-8 is replaced; the default handler would throw on it.
  return channel.send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Json> receive(MessageChannel& channel) {
  const auto bytes = channel.receive();
  if (!bytes) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, which the is_object() test turns
  // away.
  Json message = Json::parse(*bytes, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  return message;
}

}  // namespace velto::pool_wire
