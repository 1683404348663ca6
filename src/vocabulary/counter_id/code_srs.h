#pragma once
// The situation code shown in tables, drawings and notes: the model code immediately followed by
// the model number, then "." and the combination number, then "." and the action number
// (year 2025, regime code 1, model 1, combination 2, action 3 give "2511.2.3").

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/value/value.h"

namespace velto {

class CodeSRS {
 public:
  CodeSRS() = delete;

  static std::string get_code(std::string_view code_model, std::int64_t comb_id, std::int64_t action_id,
                              std::int64_t rm_id);
  static std::string get_code(std::int64_t code_model, std::int64_t comb_id, std::int64_t action_id,
                              std::int64_t rm_id);
  // For a row of the merged work-database tables ("action_id", "comb_id", "Код модели", "rm_id"):
  // the stored model code already ends with the model number; when it is empty the model number
  // stands in its place.
  static std::string get_code_from_series(const std::map<std::string, Value>& row);
};

}  // namespace velto
