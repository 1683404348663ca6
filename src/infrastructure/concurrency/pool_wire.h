#pragma once
// The messages between the main process and a child, as JSON objects with an "op" field. Internal
// to the pool: included only by the parent and child sides of the channel.
//
// parent → child: "init" (first), "reply" (to each request, in order), "exit" (the run's stop flag
//                 was set; may arrive at any time)
// child → parent: requests "get", "set", "append", "set_exit", "store", "ask_yes_no", "show_info",
//                 "show_warning",
//                 each answered by one "reply"; last, "report" (the failure, or null), unanswered

#include <nlohmann/json.hpp>

#include <optional>

#include "infrastructure/concurrency/error_description.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/concurrency/message_channel.h"

namespace velto::pool_wire {

using Json = nlohmann::json;

Json to_json(const Value& value);
Value value_from_json(const Json& json);
Json to_json(const Record& record);
Record record_from_json(const Json& json);
Json to_json(const ErrorDescription& failure);
ErrorDescription failure_from_json(const Json& json);

bool send(MessageChannel& channel, const Json& message);
// Unset when the peer is gone or sent something that is not a JSON object.
std::optional<Json> receive(MessageChannel& channel);

}  // namespace velto::pool_wire
