/*
 * Splits a list of items into prompts that respect a size limit, queries the AI service chunk by
 * chunk and hands each answer to the caller's apply function. run_ai_batches drives this and posts
 * a notice for each request, answered or not. The other functions help build the numbered prompt
 * text and check the fields of answer entries, turning wrong types or ranges into an empty result
 * instead of an exception.
 */
#include "domain/graph/ai_batches.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/graph/graph_log.h"
#include "infrastructure/ai_proxy/tasks_ai.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::graph {

bool run_ai_batches(RecognitionAiService& service, const AiBatch& batch, std::size_t item_count,
                    const BlockText& block, const ApplyAnswer& apply) {
  if (item_count == 0) return true;
  std::vector<std::string> measured;
  measured.reserve(item_count);
  // Sizes are measured with number 1, because an item's place within its chunk is not known until
  // the chunks are formed.
  for (std::size_t i = 0; i < item_count; ++i) measured.push_back(block(i, 1));
  const std::size_t overhead = batch.task.overhead_len(batch.block_field);
  const auto chunks = chunk_items(measured, overhead, AI_BATCH_PROMPT_LIMIT);
  if (chunks.size() > 1) {
    graph_logger()->info("{}: {} элементов в {} запросах", batch.task.task_id, item_count, chunks.size());
  }
  std::size_t first = 0;
  for (const auto& chunk : chunks) {
    if (!service.is_available()) return false;
    std::vector<std::size_t> items;
    std::vector<std::string> blocks;
    for (std::size_t k = 0; k < chunk.size(); ++k) {
      items.push_back(first + k);
      // Numbering restarts in each chunk: after a first chunk of 3 items, item 3 of the whole list
      // is sent as number 1.
      blocks.push_back(block(first + k, k + 1));
    }
    // This moves on before the query, so a chunk without an answer does not shift the positions of
    // the next ones.
    first += chunk.size();
    PromptValues values{{std::string(batch.block_field), text::join(blocks, "\n\n")}};
    const auto answer = service.query_json_list(std::string(batch.task.task_id), batch.task.format_prompt(values));
    // An unanswered chunk is passed over and the rest are still sent, so the function can return
    // true although some items were never applied.
    if (!answer) {
      CalcMessagesCollector::add(CATEGORY_INFO, AI_SOURCE, batch.local_notice);
      continue;
    }
    CalcMessagesCollector::add(CATEGORY_INFO, AI_SOURCE, batch.remote_notice);
    apply(items, *answer);
  }
  return true;
}

std::optional<long long> whole_number(const nlohmann::json& entry, std::string_view key) {
  if (!entry.is_object()) return std::nullopt;
  const auto found = entry.find(key);
  if (found == entry.end()) return std::nullopt;
  // Both 3 and 3.0 give 3, while 3.5, true and "3" give nothing.
  if (found->is_number_integer()) return found->get<long long>();
  if (found->is_number_float()) {
    const double v = found->get<double>();
    if (std::isfinite(v) && v == std::trunc(v)) return static_cast<long long>(v);
  }
  return std::nullopt;
}

std::optional<std::size_t> index_in_chunk(const nlohmann::json& entry, std::string_view key, std::size_t count) {
  const auto number = whole_number(entry, key);
  // The test for values below 1 comes first, so a negative number never reaches the unsigned cast.
  // The result stays 1-based, and a caller must subtract 1 to index its chunk.
  if (!number || *number < 1 || static_cast<std::size_t>(*number) > count) return std::nullopt;
  return static_cast<std::size_t>(*number);
}

std::string trimmed_text(const nlohmann::json& entry, std::string_view key) {
  if (!entry.is_object()) return {};
  const auto found = entry.find(key);
  if (found == entry.end() || !found->is_string()) return {};
  return std::string(text::strip(found->get<std::string>()));
}

std::string node_lines(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names "A", "" and "B" give lines numbered 1 and 3, so a number still points to its place in
    // the list.
    if (!names[i].empty()) lines.push_back(fmt::format("  {}. {}", i + 1, names[i]));
  }
  return text::join(lines, "\n");
}


}  // namespace velto::graph
