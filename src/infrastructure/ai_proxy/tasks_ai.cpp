/*
 * Fills prompt templates and splits long input so that each prompt fits a length limit.
 * overhead_len measures a prompt with its varying part empty; chunk_items takes that figure off
 * the limit and packs items into what remains. The caller has to join a chunk with the same
 * separator, or the computed lengths no longer hold.
 */
#include "infrastructure/ai_proxy/tasks_ai.h"

#include "core/error/error.h"
#include "core/text/utf8.h"

namespace velto {

std::string AITask::format_prompt(const PromptValues& values) const {
  const std::string_view text = prompt_template;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Doubled braces are tested first, otherwise the first one would open a placeholder: "{{x}}"
    // comes out as "{x}".
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      ++i;
    } else if (c == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) throw ValueError("Незакрытая скобка в шаблоне задачи " + std::string(task_id));
      const std::string_view name = text.substr(i + 1, close - i - 1);
      const auto value = values.find(name);
      if (value == values.end()) throw KeyError(std::string(name));
      // The value goes straight to the output and is not scanned, so braces inside it need no
      // doubling.
      out += value->second;
      i = close;
    } else if (c == '}') {
      throw ValueError("Одиночная скобка «}» в шаблоне задачи " + std::string(task_id));
    } else {
      out += c;
    }
  }
  return out;
}

std::size_t AITask::overhead_len(std::string_view varying_placeholder, const PromptValues& fixed_values) const {
  PromptValues values = fixed_values;
  // The entry must exist even though it is empty, since format_prompt throws KeyError for a
  // placeholder without one.
  values.insert_or_assign(std::string(varying_placeholder), std::string());
  return text::utf8_length(format_prompt(values));
}

const std::vector<const AITask*>& ai_tasks() {
  static const std::vector<const AITask*> tasks{&CLUSTER_STRUCTURE_MATCH, &CLUSTER_MERGE_DECISION,
                                                &CLUSTER_LINE_MERGE,      &CLUSTER_LINE_NAME,
                                                &CLUSTER_DNAME_GENERATE,  &CLUSTER_NODE_FOR_NA,
                                                &EQUIPMENT_BIND_RM};
  return tasks;
}

std::vector<std::vector<std::string>> chunk_items(const std::vector<std::string>& items, std::size_t overhead,
                                                  std::size_t max_len, std::string_view separator) {
  std::vector<std::vector<std::string>> chunks;
  // Returning here also keeps the unsigned subtraction below from wrapping round.
  if (overhead >= max_len) {
    for (const auto& item : items) chunks.push_back({item});
    return chunks;
  }
  const std::size_t room = max_len - overhead;
  const std::size_t separator_len = text::utf8_length(separator);
  std::vector<std::string> current;
  std::size_t current_len = 0;
  for (const auto& item : items) {
    const std::size_t item_len = text::utf8_length(item);
    // With room 10 and a separator of 2, items of 4, 4 and 3 give 4 + 2 + 4 = 10, which fits, then
    // 10 + 2 + 3 = 15, so the third opens a new chunk.
    if (!current.empty() && current_len + separator_len + item_len > room) {
      chunks.push_back(std::move(current));
      current.clear();
      current_len = 0;
    }
    current_len += (current.empty() ? 0 : separator_len) + item_len;
    current.push_back(item);
  }
  if (!current.empty() || chunks.empty()) chunks.push_back(std::move(current));
  return chunks;
}

}  // namespace velto
