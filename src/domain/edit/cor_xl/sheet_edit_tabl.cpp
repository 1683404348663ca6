/*
 * Applies a change table to one model: row 1 says which models a column is for, row 2 names the
 * field, column A holds element keys from row 3, and the crossing cells hold values or operands.
 * The constructor first settles the operation and the columns that apply, then walks the rows and
 * turns each filled cell into a change. The first cell that throws ends the sheet, and changes
 * made by earlier cells are not rolled back here.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "core/error/error.h"
#include "core/log/info_as_debug.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/cor_xl/cor_xl_log.h"
#include "domain/edit/cor_xl/sheet_cells.h"
#include "domain/edit/cor_xl/sheet_handlers.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"
#include "infrastructure/rastr/rastr_model_fun/set_pop.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"

namespace velto::cor_xl {
namespace {

// "*[2030][зима][макс][]": the four bracket groups after the star, blanks allowed between them.
std::optional<NameCondition> bracket_criterion(std::string_view text) {
  const auto star = text.find('*');
  // The shortest full form, "*[][][][]", takes nine characters, so a text of seven or fewer can't
  // hold four groups.
  if (star == std::string_view::npos || text.size() <= 7) return std::nullopt;
  static constexpr std::array<KeyNameRM, 4> kParts{KeyNameRM::YEARS, KeyNameRM::SEASON, KeyNameRM::MAX_MIN,
                                                   KeyNameRM::TAGS};
  NameCondition criterion;
  std::size_t at = star + 1;
  for (const KeyNameRM part : kParts) {
    while (at < text.size() && text[at] == ' ') ++at;
    // A missing bracket means the text is no criterion at all (nullopt). That differs from
    // "*[][][][]", which is a criterion without conditions.
    if (at >= text.size() || text[at] != '[') return std::nullopt;
    const auto close = text.find(']', at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string value{text::strip(text.substr(at + 1, close - at - 1))};
    // "*[2030][зима][макс][]" gives three conditions; the blank tags group adds none, so tags are
    // not tested.
    if (!value.empty()) criterion.emplace_back(std::string(enum_value(part)), value);
    at = close + 1;
  }
  return criterion;
}

struct KeptColumn {
  std::uint32_t col;
  std::string field;
};

// Element keys of a column-A cell: each ";" part cut at "#" and stripped, the empty ones dropped.
std::string effective_keys(const std::string& cell) {
  // "101; #102;103#note" gives "101;103": the second part is blank before its "#" and is dropped.
  // A part without "#" is kept whole, because npos as a length takes the full text.
  std::vector<std::string> keys;
  for (const auto& part : text::split(cell, ";")) {
    std::string key{text::strip(part.substr(0, part.find('#')))};
    if (!key.empty()) keys.push_back(std::move(key));
  }
  return text::join(keys, ";");
}

// Text is tested for blanks only, so a cell with the text "0" does not count as zero here.
bool zero_or_empty_text(const Value& value) {
  if (is_text(value)) return text::strip(std::get<std::string>(value)).empty();
  return is_number(value) && as_double(value) == 0.0;
}

}  // namespace

bool column_applies(rastr::RastrModel& rm, std::string_view specification) {
  const std::string stem = rm.nm().get_basename(false);
  // Alternatives are tried from left to right and the first that fits decides; a blank one, as in
  // "a||b", is passed over.
  for (const auto& piece : text::split(specification, "|")) {
    const std::string alternative{text::strip(piece)};
    if (alternative.empty()) continue;
    if (alternative == "*" || alternative == stem) return true;
    const auto open = alternative.find('{');
    // The closing brace has to come after the opening one; otherwise the text is still tried as a
    // bracket criterion below.
    if (open != std::string::npos && alternative.find('}', open) != std::string::npos) {
      try {
        if (rm.cond->check_conditions(rastr::Conditions::get_from_curly_braces(alternative))) return true;
      } catch (const std::exception& e) {
        VLOG_WARN(logger(), "Условие применимости столбца не вычислено: {} ({})", alternative, e.what());
        // A condition that throws settles the whole column: later alternatives are not tried, and
        // the column is left out with a warning instead of ending the sheet.
        return false;
      }
      continue;
    }
    if (const auto criterion = bracket_criterion(alternative)) {
      const NameGostRM* name = recognised_standard_name(rm.nm());
      // A model without a recognised standard name fails here, while name_criterion_holds lets
      // such a model through.
      if (name && name->test_name(*criterion)) return true;
    }
  }
  return false;
}

EditTabl::EditTabl(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet) : BaseEditExcel(rm, wb_sheet) {
  const Value a1 = cell_value(wb_sheet, 1, 1);
  std::optional<CalcOperation> operation;
  // A text in A1 leaves the operation unset. That is accepted until a filled cell of a field other
  // than pop or pp needs it.
  if (is_number(a1))
    for (const auto& candidate : CALC_OPERATIONS)
      if (candidate.code == as_int(a1)) operation = candidate;
  if (is_number(a1) && !operation)
    throw ValueError("Код операции " + cell_text(wb_sheet, 1, 1) + " не распознан: 1 заменить, 2 +, 3 -, 0 *");

  std::vector<KeptColumn> kept;
  std::optional<std::string> specification;
  for (std::uint32_t col = 2; col <= wb_sheet.max_col(); ++col) {
    const std::string spec = cell_text(wb_sheet, 1, col);
    // A specification holds for the columns to its right until the next filled row-1 cell: with
    // "*" in B1 and C1 blank, both B and C use "*". It is taken over before the field test, so it
    // carries on even from a column without a field.
    if (!text::strip(spec).empty()) specification = spec;
    std::string field = text::remove_whitespace(cell_text(wb_sheet, 2, col));
    if (field.empty() || !specification) continue;
    if (column_applies(rm, *specification)) kept.push_back({col, std::move(field)});
  }
  if (kept.empty()) {
    VLOG_INFO(logger(), "\t {} НЕ НАЙДЕН на листе {} книги excel", rm.nm().get_basename(false), wb_sheet.name());
    return;
  }
  std::vector<std::string> shown;
  for (const auto& column : kept) shown.push_back(cell_text(wb_sheet, 1, column.col) + ": " + column.field);
  VLOG_INFO(logger(), "Столбцы листа {}: {}", wb_sheet.name(), text::join(shown, "; "));

  // In this sheet kind the done count grows by one per changed cell, not per row.
  SheetRowCounts counts;
  for (std::uint32_t row = 3; row <= wb_sheet.max_row(); ++row) {
    const log::InfoAsDebug row_detail;
    const std::string keys = effective_keys(cell_text(wb_sheet, row, 1));
    if (keys.empty()) continue;
    for (const auto& column : kept) {
      const Value value = cell_value(wb_sheet, row, column.col);
      // A blank cell leaves the field as it is, so a row may fill only some of its columns.
      if (is_empty(value)) continue;
      try {
        const std::string value_text = cell_text(wb_sheet, row, column.col);
        // These two fields do not use the operation code: the value goes to cor_pop as a number,
        // once for each key, instead of through a change formula.
        if (column.field == "pop" || column.field == "pp") {
          for (const auto& key : text::split(keys, ";")) rastr::cor_pop(rm, key, as_double(value));
          ++counts.done;
          continue;
        }
        if (!operation)
          throw ValueError("Для листа с ячейкой A1 «" + cell_text(wb_sheet, 1, 1) +
                           "» не задана операция изменения поля " + column.field);
        const bool replace = operation->code == 1;
        // For field pn and a cell of 5, code 1 gives "pn=5", code 2 "pn=pn+5" and code 0
        // "pn=pn*5". Replacement is separate because its sign is a word, not an operator.
        const std::string change =
            replace ? column.field + "=" + value_text
                    : column.field + "=" + column.field + std::string(operation->sign) + value_text;
        VLOG_INFO(logger(), "Функция изменения значений: short_keys={}, values={}", keys, change);
        const bool error = operation->code != 0 && !zero_or_empty_text(value);
        rm.skey->cor(keys, change, "", false, false, error);
        ++counts.done;
      } catch (const std::exception& e) {
        rethrow_as(ValueError(cell_place(wb_sheet, row, column.col, column.field) + e.what()));
      }
    }
  }
  log_sheet_summary(wb_sheet.name(), counts);
}

}  // namespace velto::cor_xl
