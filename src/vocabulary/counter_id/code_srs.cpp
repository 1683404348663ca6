/*
 * Builds the text of a situation code, either from separate numbers or from a row of a merged
 * table. The number overloads meet in a single concatenation, while the row path finds its cells
 * by column name and turns them into text first.
 */
#include "vocabulary/counter_id/code_srs.h"

#include "core/error/error.h"

namespace velto {
namespace {

const Value& field(const std::map<std::string, Value>& row, const std::string& key) {
  const auto found = row.find(key);
  if (found == row.end()) throw KeyError("В строке нет столбца " + key);
  return found->second;
}

// Ids read back from a table may come as reals (2.0): they are written as whole numbers.
std::string id_text(const Value& value) { return std::to_string(as_int(value)); }

// An empty cell gives empty text, which get_code_from_series takes as the sign to use rm_id; a
// model code read as the real 2511.0 becomes "2511".
std::string code_text(const Value& value) {
  if (is_text(value)) return std::get<std::string>(value);
  if (is_empty(value)) return {};
  return id_text(value);
}

}  // namespace

std::string CodeSRS::get_code(std::string_view code_model, std::int64_t comb_id, std::int64_t action_id,
                              std::int64_t rm_id) {
  return std::string(code_model) + std::to_string(rm_id) + "." + std::to_string(comb_id) + "." +
         std::to_string(action_id);
}

std::string CodeSRS::get_code(std::int64_t code_model, std::int64_t comb_id, std::int64_t action_id,
                              std::int64_t rm_id) {
  return get_code(std::to_string(code_model), comb_id, action_id, rm_id);
}

std::string CodeSRS::get_code_from_series(const std::map<std::string, Value>& row) {
  std::string model = code_text(field(row, "Код модели"));
  // rm_id is looked up just here, so a row with a filled model code may lack that column.
  if (model.empty()) model = id_text(field(row, "rm_id"));
  return model + "." + id_text(field(row, "comb_id")) + "." + id_text(field(row, "action_id"));
}

}  // namespace velto
