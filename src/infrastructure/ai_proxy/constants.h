#pragma once
// Fixed values of the AI proxy exchange.

#include <cstddef>
#include <string_view>

namespace velto {

// Path of the query endpoint, appended to the service's base address.
inline constexpr std::string_view API_ENDPOINT_AI_QUERY = "/ai/api/external/query/";
// Time-out of one request, seconds.
inline constexpr int AI_PROXY_TIMEOUT = 360;
// Largest prompt sent, in characters.
inline constexpr std::size_t AI_PROXY_MAX_PROMPT_LENGTH = 50000;
// Largest response body read, in bytes: an answer is a few pages of text, and a longer body is refused
// rather than held in memory whole.
inline constexpr std::size_t AI_PROXY_MAX_RESPONSE_BYTES = 8 * 1024 * 1024;

// The authentication fields of a request, sent beside "task_id" and "prompt"; their values never
// reach a log.
inline constexpr std::string_view AI_AUTH_FIELD_CLIENT_ID = "client_id";
inline constexpr std::string_view AI_AUTH_FIELD_API_KEY = "api_key";

}  // namespace velto
