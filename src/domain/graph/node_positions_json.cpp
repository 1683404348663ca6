/*
 * Reads node positions from a JSON file of one of two shapes into a table with scaled coordinates.
 * The converters are tried in turn, and each parses the file itself, checks its shape and only
 * then extracts rows. Bad JSON or another shape passes the file on to the next converter, but a
 * right shape with an unusable number throws and ends the search.
 */
#include "domain/graph/node_positions_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/number_parse.h"

namespace velto::graph {

// Defined here so that the header and its users do not need nlohmann/json.
struct BaseConverter::Json {
  nlohmann::json value;
};

const std::vector<std::string>& DF_COLUMNS() {
  static const std::vector<std::string> columns{"ny", "k_x", "k_y"};
  return columns;
}

namespace {

bool holds_xy(const nlohmann::json& value) { return value.is_object() && value.contains("x") && value.contains("y"); }

// Numbers are truncated towards zero; texts must be whole numbers.
std::int64_t whole(const nlohmann::json& value) {
  // Integers skip the route through double, which would lose digits above 2^53.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::isfinite(number)) return static_cast<std::int64_t>(std::trunc(number));
  }
  if (value.is_string()) {
    if (const auto parsed = text::try_parse_int(value.get<std::string>())) return *parsed;
  }
  throw ValueError("В файле позиций узлов не число: " + value.dump());
}

}  // namespace

std::unique_ptr<BaseConverter::Json> BaseConverter::load_json(const std::filesystem::path& path) {
  auto json = std::make_unique<Json>();
  // With exceptions off, malformed text gives a discarded value, which convert tests for.
  json->value = nlohmann::json::parse(fs::read_file_bytes(path), nullptr, false);
  return json;
}

DataTable BaseConverter::process_dataframe(const Rows& rows) {
  Rows scaled;
  for (const Row& row : rows) {
    const auto scale = [](const Value& v) {
      // This truncates towards zero too: 131 becomes 13 and -13 becomes -1. The node number is
      // left unscaled.
      return Value(static_cast<std::int64_t>(std::trunc(static_cast<double>(as_int(v)) * COEFFICIENT_SCALE)));
    };
    scaled.push_back({row[0], scale(row[1]), scale(row[2])});
  }
  // The types are stated because there may be no rows to tell them: an empty Gephi node list
  // passes its check.
  return DataTable::from_rows({DF_COLUMNS().begin(), DF_COLUMNS().end()}, {ColumnType::Int, ColumnType::Int, ColumnType::Int},
                              scaled);
}

std::optional<DataTable> BaseConverter::convert(const std::filesystem::path& path) const {
  const auto json = load_json(path);
  if (json->value.is_discarded() || !right_format(*json)) return std::nullopt;
  return process_dataframe(convert_to_pd(*json));
}

bool ConvertVisJs::right_format(const Json& json) const {
  // An empty object is refused here, since the loop below would accept it unseen.
  if (!json.value.is_object() || json.value.empty()) return false;
  for (const auto& [key, value] : json.value.items()) {
    if (!holds_xy(value)) return false;
  }
  return true;
}

Rows ConvertVisJs::convert_to_pd(const Json& json) const {
  Rows rows;
  for (const auto& [key, value] : json.value.items()) {
    // JSON keys are texts, so the key is wrapped as a JSON string for whole to parse: "11" becomes
    // 11.
    rows.push_back({Value(whole(nlohmann::json(key))), Value(whole(value.at("x"))), Value(whole(value.at("y")))});
  }
  return rows;
}

bool ConvertGephi::right_format(const Json& json) const {
  if (!json.value.is_object() || !json.value.contains("nodes") || !json.value.at("nodes").is_array()) return false;
  for (const auto& node : json.value.at("nodes")) {
    // One incomplete node rejects the file, which lets convert_to_pd use at() without checks of
    // its own.
    if (!node.is_object() || !node.contains("key") || !node.contains("attributes") || !holds_xy(node.at("attributes"))) {
      return false;
    }
  }
  return true;
}

Rows ConvertGephi::convert_to_pd(const Json& json) const {
  Rows rows;
  for (const auto& node : json.value.at("nodes")) {
    const auto& attributes = node.at("attributes");
    rows.push_back({Value(whole(node.at("key"))), Value(whole(attributes.at("x"))), Value(whole(attributes.at("y")))});
  }
  return rows;
}

const std::vector<std::unique_ptr<BaseConverter>>& SET_CONVERT() {
  // The list is filled by push_back because an initializer list would have to copy the unique_ptr
  // items.
  static const std::vector<std::unique_ptr<BaseConverter>> converters = [] {
    std::vector<std::unique_ptr<BaseConverter>> list;
    list.push_back(std::make_unique<ConvertVisJs>());
    list.push_back(std::make_unique<ConvertGephi>());
    return list;
  }();
  return converters;
}

std::optional<DataTable> get_pd_from_json(const std::filesystem::path& path) {
  for (const auto& converter : SET_CONVERT()) {
    if (auto table = converter->convert(path)) return table;
  }
  return std::nullopt;
}

}  // namespace velto::graph
