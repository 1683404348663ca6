#pragma once
// What recognition asks of the AI helper. The application installs an adapter over its proxy
// service; without one, every step keeps its local result.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace velto::graph {

class RecognitionAiService {
 public:
  virtual ~RecognitionAiService() = default;
  virtual bool is_available() = 0;
  // The answer when it is a JSON array of objects.
  virtual std::optional<nlohmann::json> query_json_list(const std::string& task_id, const std::string& prompt) = 0;
};

}  // namespace velto::graph
