#pragma once
// Items sent to the AI helper in as few requests as the prompt limit allows, numbered from 1 in
// each request, and the checks that answer entries pass before they are used.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/graph/ai_service.h"

namespace velto {
struct AITask;
}

namespace velto::graph {

inline constexpr std::size_t AI_BATCH_PROMPT_LIMIT = 45000;
inline constexpr std::string_view AI_SOURCE = "ИИ помощник";

struct AiBatch {
  const AITask& task;
  std::string_view block_field;
  std::string_view remote_notice;  // an answer came
  std::string_view local_notice;   // a request gave no answer
};

// The block of item `item` numbered `number`.
using BlockText = std::function<std::string(std::size_t item, std::size_t number)>;
// The items of one chunk (positions in the whole list, in chunk order) with the answer list.
using ApplyAnswer = std::function<void(const std::vector<std::size_t>& chunk, const nlohmann::json& answer)>;

// Asks availability before each chunk and stops once it is gone. False when the service went
// away before every chunk was sent.
bool run_ai_batches(RecognitionAiService& service, const AiBatch& batch, std::size_t item_count,
                    const BlockText& block, const ApplyAnswer& apply);

// An entry field that is a whole number (an integral JSON number, not a flag).
std::optional<long long> whole_number(const nlohmann::json& entry, std::string_view key);
// A whole number from 1 to `count`, else none.
std::optional<std::size_t> index_in_chunk(const nlohmann::json& entry, std::string_view key, std::size_t count);
// The text of a string entry field, trimmed; empty otherwise.
std::string trimmed_text(const nlohmann::json& entry, std::string_view key);
// Lines "  {position}. {name}" for the named nodes; nameless ones keep their position unused.
std::string node_lines(const std::vector<std::string>& names);

}  // namespace velto::graph
