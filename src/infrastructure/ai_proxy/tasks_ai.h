#pragma once
// The AI tasks the program asks the proxy service for, each with its prompt template, and the splitting
// of long inputs over several requests.
//
// A template names its placeholders in braces ({clusters_block}); a literal brace of the JSON
// examples is written doubled and sent single. Every template asks for a JSON array of objects.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/ai_proxy/constants.h"

namespace velto {

using PromptValues = std::map<std::string, std::string, std::less<>>;

struct AITask {
  std::string_view task_id;
  std::string_view prompt_template;

  // The template with every placeholder replaced by its value; KeyError "{name}" for a placeholder
  // without a value, ValueError for a single brace that opens or closes nothing.
  std::string format_prompt(const PromptValues& values) const;
  // Length in characters of the prompt formatted with the varying placeholder empty.
  std::size_t overhead_len(std::string_view varying_placeholder, const PromptValues& fixed_values = {}) const;
};

// Graph recognition: model clusters against the objects of the grid-structure directory.
// Placeholders: type_, object_lines, clusters_block (varies). Answer objects: ci, n, oi, s.
extern const AITask CLUSTER_STRUCTURE_MATCH;
// Graph recognition: do two clusters belong to one object. pairs_block (varies) → pair_index, merge.
extern const AITask CLUSTER_MERGE_DECISION;
// Graph recognition: are two line sections one line. pairs_block (varies) → pair_index, merge.
extern const AITask CLUSTER_LINE_MERGE;
// Graph recognition: short name of a line. lines_block (varies) → line_index, name.
extern const AITask CLUSTER_LINE_NAME;
// Graph recognition: short dispatch name of an object. objects_block (varies) → object_index, name.
extern const AITask CLUSTER_DNAME_GENERATE;
// Graph recognition: main node per voltage class. objects_block (varies) → object_index, ny.
extern const AITask CLUSTER_NODE_FOR_NA;
// Short-circuit equipment binding. node_lines, equipment_lines (varies) → i, ny, s.
extern const AITask EQUIPMENT_BIND_RM;

// The seven tasks in registry order.
const std::vector<const AITask*>& ai_tasks();

// Splits items into consecutive chunks whose length (items plus one separator between neighbours, in
// characters) fits in max_len − overhead. An item longer than that stands alone, uncut; with no room
// at all every item is its own chunk. No items give one empty chunk.
std::vector<std::vector<std::string>> chunk_items(const std::vector<std::string>& items, std::size_t overhead,
                                                  std::size_t max_len = AI_PROXY_MAX_PROMPT_LENGTH,
                                                  std::string_view separator = "\n\n");

}  // namespace velto
