#pragma once
// The drawings of calculated situations as the end of a run handles them: one row per drawing of
// "Drawings_info" with its model's name and code from "Models", in drawing-key order, and the
// figure numbers ("Б.1.7.2") read back from "Numbers_drawings".

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/table/data_table.h"

namespace velto::drawings {

// (rm_id, comb_id, action_id) of a calculated situation.
using DrawingKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
using DrawingKeys = std::set<DrawingKey>;

struct DrawingRow {
  std::int64_t rm_id = 0;
  std::int64_t comb_id = 0;
  std::int64_t action_id = 0;
  std::string file;          // "Имя файла": the model copy, "….rg2"
  std::string name_drawing;  // "Наименование рисунка": the stored description, then the caption
  std::string source;        // "Источник"
  std::string name_model;    // "Наименование режима" of the model
  std::string code_model;    // "Код модели" of the model; may be empty
  std::string num_drawing;   // "Номер рисунка" once numbered

  DrawingKey key() const { return {rm_id, comb_id, action_id}; }
  // The situation number: the model code (its rm_id when the code is empty), comb_id, action_id.
  std::string code_srs() const;
};
using DrawingFrame = std::vector<DrawingRow>;

// The rows of a "Drawings_info" frame joined with a "Models" frame by rm_id and sorted by key.
DrawingFrame drawing_frame(const DataTable& drawings_info, const DataTable& models);
// The same over the run's work database; empty without "Drawings_info".
DrawingFrame read_drawing_frame();

DrawingFrame filter_by_keys(const DrawingFrame& frame, const DrawingKeys& keys);
DrawingKeys keys_of(const DrawingFrame& frame);

// "first-last" of the frame's numbers, the single number alone, empty for none.
std::string range_text(const DrawingFrame& frame);

// The whole number between the last two dots of a stored number (7 of "Б.1.7.2"), and the one
// after the last dot (2); none for fewer than two dots or other characters there.
std::optional<std::int64_t> running_number(std::string_view number);
std::optional<std::int64_t> action_step(std::string_view number);

// A model code as text: whole numbers without a fraction, empty for nothing.
std::string code_text(const Value& value);

}  // namespace velto::drawings
