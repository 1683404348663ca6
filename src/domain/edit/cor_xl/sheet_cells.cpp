/*
 * Reads cells of an edit sheet as model values or plain text, prefixes row errors with the cell's
 * place, and decides whether a row is meant for the loaded model. Rows and columns count from 1,
 * as in Excel. A row's criterion is built from its text cells and then tested against the parsed
 * name of the model.
 */
#include "domain/edit/cor_xl/sheet_cells.h"

#include <array>
#include <cmath>

#include "core/enum/enum.h"
#include "core/text/strings.h"
#include "infrastructure/config/model/rm_name.h"
#include "core/xlsx/cell_value.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"

namespace velto::cor_xl {

Value cell_value(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  const xlsx::CellValue cell = ws.value(row, col);
  return std::visit(
      [&](const auto& v) -> Value {
        using T = std::decay_t<decltype(v)>;
        // A date has no counterpart among model values, so it goes through its display text; other
        // alternatives convert to Value directly.
        if constexpr (std::is_same_v<T, xlsx::DateTime>)
          return Value{xlsx::to_display_text(cell)};
        else
          return Value{v};
      },
      cell);
}

std::string cell_text(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  const xlsx::CellValue cell = ws.value(row, col);
  // The finite and magnitude tests guard the cast, since converting a double beyond the int64
  // range is undefined. 2030.0 gives "2030", while 0.5 and 1e15 go to to_display_text.
  if (const auto* real = std::get_if<double>(&cell); real && std::isfinite(*real) && std::trunc(*real) == *real &&
                                                     std::fabs(*real) < 1e15)
    return std::to_string(static_cast<std::int64_t>(*real));
  return xlsx::to_display_text(cell);
}

std::string cell_place(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col, std::string_view caption) {
  return "Лист \"" + ws.name() + "\", строка " + std::to_string(row) + ", ячейка " + xlsx::column_letters(col) +
         std::to_string(row) + " («" + std::string(caption) + "»): ";
}

NameCondition name_criterion(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t first_col) {
  static constexpr std::array<KeyNameRM, 4> kParts{KeyNameRM::YEARS, KeyNameRM::SEASON, KeyNameRM::MAX_MIN,
                                                   KeyNameRM::TAGS};
  NameCondition criterion;
  for (std::uint32_t i = 0; i < kParts.size(); ++i) {
    // The index moves the column and the name part together: with first_col 4, years come from
    // column 4 and tags from column 7.
    std::string value{text::strip(cell_text(ws, row, first_col + i))};
    if (!value.empty()) criterion.emplace_back(std::string(enum_value(kParts[i])), std::move(value));
  }
  return criterion;
}

bool name_criterion_holds(const rastr::RastrModel& rm, const NameCondition& criterion) {
  if (criterion.empty()) return true;
  const NameGostRM* name = recognised_standard_name(rm.nm());
  return !name || name->test_name(criterion);
}

}  // namespace velto::cor_xl
