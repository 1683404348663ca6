/*
 * Turns a calculation result into JSON text and back, and stores that text in a file. Writing
 * emits every member, while reading looks each one up by key and leaves an empty value where it is
 * absent or of the wrong kind. The two directions have to be changed together, because a key
 * renamed on one side only reads back as empty without an error.
 */
#include "domain/calc/bm/bm_result.h"

#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "core/fs/file_io.h"

namespace velto::bm {
namespace {

using Json = nlohmann::ordered_json;

// An absent number is written as null and not left out, so each value keeps its index and still
// matches its year column.
Json numbers(const std::vector<MaybeNumber>& values) {
  Json out = Json::array();
  for (const MaybeNumber& value : values) out.push_back(value ? Json(*value) : Json(nullptr));
  return out;
}

MaybeNumber number_of(const Json& value) {
  if (value.is_number()) return value.get<double>();
  return std::nullopt;
}

// Null becomes empty text, and other kinds keep their JSON spelling: a year stored as the number
// 2024 reads as "2024".
std::string text_of(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

// The pointer refers into the object passed in and holds only while that object lives unchanged.
// Null stands both for a missing key and for a value that is no object.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::string text_member(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value ? text_of(*value) : std::string();
}

// An item that is not a number becomes an absence instead of being skipped: [1, "x", 3] gives 1,
// none, 3, so the positions hold. A missing or non-array member gives an empty list.
std::vector<MaybeNumber> numbers_member(const Json& object, const char* key) {
  std::vector<MaybeNumber> out;
  if (const Json* value = member(object, key); value && value->is_array())
    for (const Json& item : *value) out.push_back(number_of(item));
  return out;
}

std::vector<std::string> texts_member(const Json& object, const char* key) {
  std::vector<std::string> out;
  if (const Json* value = member(object, key); value && value->is_array())
    for (const Json& item : *value) out.push_back(text_of(item));
  return out;
}

}  // namespace

// The ordered JSON type keeps the order of insertion, so the order of these assignments is the
// order in the file.
std::string bm_result_to_json(const BmCalculationResult& result) {
  Json out = Json::object();
  out["oes_name"] = result.oes_name;
  out["coeff_name"] = result.coeff_name;
  out["coeff_and_temp_name"] = result.coeff_and_temp_name;
  out["balance_power_sipr_name"] = result.balance_power_sipr_name;
  out["year_columns"] = result.year_columns;
  const BalancePowerEntry& entry = result.bp_entry;
  Json bp = Json::object();
  bp["name"] = entry.name;
  bp["energy_consumption"] = numbers(entry.energy_consumption);
  bp["max_power_consumption"] = numbers(entry.max_power_consumption);
  bp["installed_capacity"] = numbers(entry.installed_capacity);
  bp["fact_year_labels"] = entry.fact_year_labels;
  bp["fact_energy_last2"] = numbers(entry.fact_energy_last2);
  bp["fact_max_power_last2"] = numbers(entry.fact_max_power_last2);
  out["bp_entry"] = std::move(bp);
  Json rows = Json::array();
  for (const BalancePowerRow& row : result.rows) {
    Json item = Json::object();
    item["label"] = row.label;
    item["values"] = numbers(row.values);
    rows.push_back(std::move(item));
  }
  out["rows"] = std::move(rows);
  Json summary = Json::array();
  // Each pair becomes an array of two items, label and number or null; the reader accepts exactly
  // this shape.
  for (const auto& [label, value] : result.coeff_summary)
    summary.push_back(Json::array({Json(label), value ? Json(*value) : Json(nullptr)}));
  out["coeff_summary"] = std::move(summary);
  out["chain_descriptions"] = result.chain_descriptions;
  // The replace handler puts a substitute character for invalid UTF-8 where the default would
  // throw. A NaN is written as null and so reads back as an absent number.
  return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

// Only unparsable text and a top level that is no object are errors; every other deviation leaves
// a member at its default.
BmCalculationResult bm_result_from_json(std::string_view json) {
  Json in;
  // Callers see one error type for bad content, not the exceptions of the JSON library.
  try {
    in = Json::parse(json);
  } catch (const Json::exception& error) {
    throw ValueError(std::string("Некорректный JSON: ") + error.what());
  }
  if (!in.is_object()) throw ValueError("JSON результата БМ не является объектом");
  BmCalculationResult result;
  result.oes_name = text_member(in, "oes_name");
  result.coeff_name = text_member(in, "coeff_name");
  result.coeff_and_temp_name = text_member(in, "coeff_and_temp_name");
  result.balance_power_sipr_name = text_member(in, "balance_power_sipr_name");
  result.year_columns = texts_member(in, "year_columns");
  if (const Json* bp = member(in, "bp_entry"); bp && bp->is_object()) {
    BalancePowerEntry& entry = result.bp_entry;
    entry.name = text_member(*bp, "name");
    entry.energy_consumption = numbers_member(*bp, "energy_consumption");
    entry.max_power_consumption = numbers_member(*bp, "max_power_consumption");
    entry.installed_capacity = numbers_member(*bp, "installed_capacity");
    entry.fact_year_labels = texts_member(*bp, "fact_year_labels");
    entry.fact_energy_last2 = numbers_member(*bp, "fact_energy_last2");
    entry.fact_max_power_last2 = numbers_member(*bp, "fact_max_power_last2");
  }
  // Items that are no objects are passed over, while an object without a label or values still
  // makes a row with those parts empty.
  if (const Json* rows = member(in, "rows"); rows && rows->is_array())
    for (const Json& item : *rows)
      if (item.is_object()) result.rows.push_back({text_member(item, "label"), numbers_member(item, "values")});
  // Only arrays of exactly two items count: ["k", null] gives k without a number, ["k"] is
  // skipped.
  if (const Json* summary = member(in, "coeff_summary"); summary && summary->is_array())
    for (const Json& item : *summary)
      if (item.is_array() && item.size() == 2) result.coeff_summary.emplace_back(text_of(item[0]), number_of(item[1]));
  result.chain_descriptions = texts_member(in, "chain_descriptions");
  return result;
}

// The folder is created first, since the file and its temporary neighbour need it.
void write_bm_result(const std::filesystem::path& path, const BmCalculationResult& result) {
  std::filesystem::create_directories(path.parent_path());
  fs::write_file_atomically(path, bm_result_to_json(result));
}

BmCalculationResult read_bm_result(const std::filesystem::path& path) {
  return bm_result_from_json(fs::read_file_bytes(path));
}

}  // namespace velto::bm
