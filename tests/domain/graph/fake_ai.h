#pragma once
// An AI helper that answers from a script and keeps the prompts it was sent.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "domain/graph/ai_service.h"

namespace velto::graph::test {

class ScriptedAi : public RecognitionAiService {
 public:
  bool available = true;
  // Answers in order; a missing one is no answer.
  std::deque<std::optional<nlohmann::json>> answers;
  std::vector<std::pair<std::string, std::string>> prompts;

  bool is_available() override { return available; }
  std::optional<nlohmann::json> query_json_list(const std::string& task_id, const std::string& prompt) override {
    prompts.emplace_back(task_id, prompt);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace velto::graph::test
