#pragma once
// Reading the cells of an edit sheet: values as the model takes them, texts as typed, and the
// file-name criterion of a row.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value/value.h"
#include "infrastructure/rastr/rastr_model_mixin/all_part_name.h"

namespace velto::xlsx {
class Worksheet;
}
namespace velto::rastr {
class RastrModel;
}

namespace velto::cor_xl {

// The cell as a model value (a date as its text; nothing as empty).
Value cell_value(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col);
// The cell as text ("" when empty; whole reals without ".0", so a year typed as 2030 reads "2030").
std::string cell_text(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col);

// "Лист \"{sheet}\", строка {row}, ячейка {letters}{row} («{caption}»): ", the place a row's error names.
std::string cell_place(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col, std::string_view caption);

// Years, season, max/min and tags of four cells in a row from `first_col`, the non-empty ones only.
NameCondition name_criterion(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t first_col);
// Whether a model takes a row with that criterion: always for an empty criterion or a model whose
// name is not a recognised standard name, else the name test.
bool name_criterion_holds(const rastr::RastrModel& rm, const NameCondition& criterion);

}  // namespace velto::cor_xl
