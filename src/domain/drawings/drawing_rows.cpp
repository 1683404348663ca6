/*
 * Turns the stored drawing records into sorted rows that carry their model's name and code, and
 * offers helpers for such rows and for drawing numbers. A frame is built from the drawings table
 * joined with the models table by rm_id; the keys of one frame can then select rows of another.
 * The number helpers split the text at its dots and count the pieces from the end.
 */
#include "domain/drawings/drawing_rows.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::drawings {
namespace {

std::string text_at(const RowView& row, const std::optional<std::size_t>& column) {
  if (!column) return {};
  return as_text(row[*column]);
}

// An empty id cell reads as 0 instead of reaching as_int.
std::int64_t int_at(const RowView& row, std::size_t column) {
  const Value value = row[column];
  return is_empty(value) ? 0 : as_int(value);
}

// The dot-separated pieces of a number.
std::vector<std::string_view> pieces(std::string_view number) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // "2.15.3" gives 2, 15 and 3; text without a dot is one piece, and a closing dot adds an empty
  // one.
  for (std::size_t dot = number.find('.'); dot != std::string_view::npos; dot = number.find('.', start)) {
    out.push_back(number.substr(start, dot - start));
    start = dot + 1;
  }
  out.push_back(number.substr(start));
  return out;
}

// Digits alone pass, so an empty piece, a sign or a letter gives none.
std::optional<std::int64_t> whole(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return text::try_parse_int(text);
}

}  // namespace

std::string code_text(const Value& value) {
  if (is_empty(value)) return {};
  // A code stored as the double 101.0 becomes "101", so a column of numbers and a column of text
  // give the same code; a fraction falls through to as_text.
  if (is_double(value)) {
    const double number = std::get<double>(value);
    if (number == std::floor(number))
      if (const auto whole = text::round_to_whole(number)) return std::to_string(*whole);
  }
  return as_text(value);
}

std::string DrawingRow::code_srs() const {
  const std::string model = code_model.empty() ? std::to_string(rm_id) : code_model;
  return model + "." + std::to_string(comb_id) + "." + std::to_string(action_id);
}

DrawingFrame drawing_frame(const DataTable& drawings_info, const DataTable& models) {
  const KeyTableDrawingsCombDB key{};
  const KeyTableModelsDB model_key{};
  std::map<std::int64_t, std::pair<std::string, std::string>> model_names;
  if (const auto rm = models.find(column_key(KeyModel::rm_id))) {
    const auto name = models.find(column_key(model_key.name_model));
    const auto code = models.find(column_key(model_key.code_model));
    for (const RowView row : models) {
      if (is_empty(row[*rm])) continue;
      model_names.emplace(as_int(row[*rm]), std::pair{text_at(row, name), code ? code_text(row[*code]) : std::string()});
    }
  }
  DrawingFrame frame;
  // Returning here spares an empty table, which may have no columns, the column lookups below.
  if (drawings_info.row_count() == 0) return frame;
  const std::size_t rm = drawings_info.position(column_key(KeyModel::rm_id));
  const std::size_t comb = drawings_info.position(column_key(KeyComb::comb_id));
  const std::size_t action = drawings_info.position(column_key(KeyAction::action_id));
  const auto file = drawings_info.find(column_key(key.file));
  const auto name = drawings_info.find(column_key(key.name_drawing));
  const auto source = drawings_info.find(column_key(key.source));
  for (const RowView row : drawings_info) {
    DrawingRow out{int_at(row, rm), int_at(row, comb), int_at(row, action), text_at(row, file), text_at(row, name),
                   text_at(row, source)};
    // A drawing whose model is not listed gets no name or code from here; code_srs falls back on
    // rm_id when the code is empty.
    if (const auto found = model_names.find(out.rm_id); found != model_names.end())
      std::tie(out.name_model, out.code_model) = found->second;
    frame.push_back(std::move(out));
  }
  std::stable_sort(frame.begin(), frame.end(), [](const DrawingRow& a, const DrawingRow& b) { return a.key() < b.key(); });
  return frame;
}

DrawingFrame read_drawing_frame() {
  if (!DrawingsCombDB::availability()) return {};
  return drawing_frame(DrawingsCombDB::get_df(), ModelsDB::availability() ? ModelsDB::get_df() : DataTable());
}

DrawingFrame filter_by_keys(const DrawingFrame& frame, const DrawingKeys& keys) {
  DrawingFrame out;
  for (const DrawingRow& row : frame)
    if (keys.count(row.key())) out.push_back(row);
  return out;
}

DrawingKeys keys_of(const DrawingFrame& frame) {
  DrawingKeys keys;
  for (const DrawingRow& row : frame) keys.insert(row.key());
  return keys;
}

// The ends are taken from the first and last rows, so the frame must be in number order: rows
// "1.4.1", "1.5.1" and "1.6.1" give "1.4.1-1.6.1". drawing_frame does not fill num_drawing, so it
// has to be set before this call.
std::string range_text(const DrawingFrame& frame) {
  if (frame.empty()) return {};
  if (frame.size() == 1) return frame.front().num_drawing;
  return frame.front().num_drawing + "-" + frame.back().num_drawing;
}

// Counted from the end, so extra pieces in front do not matter: "2.15.3" and "A.2.15.3" both give
// 15, while "15.3" has too few pieces and gives none.
std::optional<std::int64_t> running_number(std::string_view number) {
  const auto parts = pieces(number);
  if (parts.size() < 3) return std::nullopt;
  return whole(parts[parts.size() - 2]);
}

// The last piece, under the same minimum of three: "2.15.3" gives 3.
std::optional<std::int64_t> action_step(std::string_view number) {
  const auto parts = pieces(number);
  if (parts.size() < 3) return std::nullopt;
  return whole(parts.back());
}

}  // namespace velto::drawings
