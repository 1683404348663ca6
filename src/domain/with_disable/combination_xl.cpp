/*
 * Reads combinations of switched-off elements from workbook sheets and passes each to a visitor as
 * soon as its row is read. A sheet has its old caption renamed, its captions checked and its
 * inactive rows dropped before SheetReader goes through it. For each row the reader tests the
 * condition, handles the "нр" and "ир" markers, and otherwise resolves up to three role elements
 * against the model. It then prepares their schemes, adds the scheme-tag elements and derives the
 * situation type from all the roles. A row that cannot be used is skipped and the reading goes on,
 * whereas a sheet without a required caption ends it with KeyError.
 */
#include "domain/with_disable/combination_xl.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/data/excel_read.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/table/table_format.h"
#include "core/table/table_select.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/services/excel_data_processor.h"
#include "domain/with_disable/comb_val.h"
#include "domain/with_disable/contingency_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/constants/calc_fields.h"

namespace velto::contingency {
namespace {

using K = KeyNameElementComb;

const auto& combination_xl_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.combination_xl");
  return log;
}

constexpr std::string_view CAPTION_DISABLE = "АО";
constexpr std::string_view CAPTION_DISABLE_OLD = "Отключение";
constexpr std::string_view MESSAGE_SOURCE = "Отключаемые элементы: excel";

struct RoleColumnsXL {
  K role;
  std::string_view key;
  std::string_view scheme;
};

// Roles are read in this order, and the same table supplies the required captions, so a new role
// needs just one entry here for both.
constexpr RoleColumnsXL ROLE_COLUMNS[] = {
    {K::DISABLE, "Ключ откл.", "Схема при отключении"},
    {K::REPAIR, "Ключ рем.1", "Ремонтная схема1"},
    {K::REPAIR2, "Ключ рем.2", "Ремонтная схема2"},
};

// A cell as text: whole numbers without a decimal part, text with a trailing ",0" cut off.
std::string combination_cell_text(const Value& value) {
  if (is_int(value)) return std::to_string(std::get<std::int64_t>(value));
  if (is_double(value)) {
    const double d = std::get<double>(value);
    // Excel numbers often arrive as doubles, so 12.0 must become "12" to match a key. The bound
    // keeps the cast within the range where a double holds whole numbers exactly.
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) return std::to_string(static_cast<std::int64_t>(d));
    return as_text(value);
  }
  std::string text(text::strip(as_text(value)));
  // "123,0" becomes "123", while "10,05" does not end in ",0" and is kept.
  if (text.size() >= 2 && text.ends_with(",0")) text.resize(text.size() - 2);
  return text;
}

bool is_zero(const Value& value) { return is_number(value) && as_double(value) == 0.0; }

std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

std::vector<std::string> captions(const DataTable& frame) {
  std::vector<std::string> out;
  for (const auto& key : frame.keys()) out.push_back(key.name());
  return out;
}

// Collects all the absent captions before throwing, so one message tells the user everything to
// rename.
void check_captions(const DataTable& frame, const std::string& sheet_name) {
  const auto found = captions(frame);
  std::vector<std::string> missing;
  for (const auto& caption : combination_xl_required_captions())
    if (std::find(found.begin(), found.end(), caption) == found.end()) missing.push_back(caption);
  if (missing.empty()) return;
  std::string message = "Отсутствуют обязательные колонки";
  if (!sheet_name.empty()) message += " на листе \"" + sheet_name + "\"";
  message += ":\n  Отсутствуют: " + text::join(sorted(missing), ", ");
  message += "\n\nОбязательные колонки:\n  " + text::join(sorted(combination_xl_required_captions()), ", ");
  message += "\n\nОпциональные колонки:\n  " + std::string(enum_value(FieldsCombinationExcel::CONDITION));
  message += "\n\nНайденные колонки:\n  " + text::join(sorted(found), ", ");
  message += "\n\nПереименуйте колонки в Excel файле согласно списку обязательных колонок.";
  VLOG_ERROR(combination_xl_logger(), "{}", message);
  throw KeyError(message);
}

// The situation type of the roles present, tags included.
std::string type_of(const RoleElements& elements) {
  auto has = [&](K role) {
    return std::any_of(elements.begin(), elements.end(), [&](const auto& pair) { return pair.first == role; });
  };
  // The fullest role sets are tested first, since each later test would also accept them. REPAIR2
  // without REPAIR is not recognized: with DISABLE it would give "О" and alone "НР", which is why
  // read_row checks the role set before asking for the type.
  if (has(K::DISABLE) && has(K::REPAIR) && has(K::REPAIR2)) return "РРО";
  if (has(K::REPAIR) && has(K::REPAIR2)) return "РР";
  if (has(K::DISABLE) && has(K::REPAIR)) return "РО";
  if (has(K::DISABLE)) return "О";
  if (has(K::REPAIR)) return "Р";
  return "НР";
}

// Built once per reader; the same tag elements are then shared by every combination of the sheet.
RoleElements tag_elements(const ContingencyModel& model) {
  RoleElements out;
  for (const auto& [role, text] : model.nm().scheme_tags().get_elements_comb())
    out.emplace_back(role, std::make_shared<ElementCombinationsFromNameRM>(role, text));
  return out;
}

// Holds references to the model, the frame and the sheet name, so all three must outlive the
// reader.
class SheetReader {
 public:
  SheetReader(const ContingencyModel& model, const DataTable& frame, const std::string& sheet)
      : model_(model), frame_(frame), sheet_(sheet), tags_(tag_elements(model)),
        condition_(frame.find(ColumnKey(std::string(enum_value(FieldsCombinationExcel::CONDITION))))) {}

  void read(const VisitCombination& visit) {
    for (std::size_t row = 0; row < frame_.row_count(); ++row) read_row(row, visit);
  }

 private:
  Value cell(std::size_t row, std::string_view caption) const { return frame_.at(row, ColumnKey(std::string(caption))); }

  std::string row_table(std::size_t row) const { return format_table(take_rows(frame_, std::vector<std::size_t>{row})); }

  std::string row_number(std::size_t row) const {
    const Value label = frame_.row(row).label();
    // Labels count data rows from 0 and the sheet has a header row, so label 5 is reported as row
    // 7. Without an integer label the position in the frame is used.
    return std::to_string((is_int(label) ? std::get<std::int64_t>(label) : static_cast<std::int64_t>(row)) + 2);
  }

  void read_row(std::size_t row, const VisitCombination& visit) const {
    if (condition_) {
      // An empty condition leaves the row active for any model; otherwise the row counts only when
      // the model meets the condition.
      const std::string condition(text::strip(as_text(frame_.at(row, *condition_))));
      if (!condition.empty() && !model_.rm().cond->check_conditions(condition)) return;
    }
    const std::string marker = text::to_lower(combination_cell_text(cell(row, CAPTION_DISABLE)));
    if (marker == "нр" || marker == "ир") {
      // Without tags both markers mean the normal scheme. With tags "нр" is skipped, because the
      // model is no longer in its normal scheme, while "ир" yields the tag elements alone: a
      // single REPAIR tag gives type "Р".
      if (tags_.empty()) {
        ManagerCombination comb("НР");
        visit(comb);
      } else if (marker == "нр") {
        VLOG_ERROR(combination_xl_logger(), " НР пропускается из-за наличия тегов схемы в РМ.");
      } else {
        ManagerCombination comb(type_of(tags_), tags_);
        visit(comb);
      }
      return;
    }

    RoleElements elements;
    for (const auto& columns : ROLE_COLUMNS) {
      // Separates two reasons for a null element: an empty cell leaves the role unused and the row
      // continues, while an element not found in the model sets skip and rejects the whole row.
      bool skip = false;
      if (auto element = read_role(row, columns, skip)) elements.emplace_back(columns.role, std::move(element));
      if (skip) return;
    }
    if (elements.empty()) return;
    // Must run before init_current_scheme, which comes after the working double-repair lists are
    // set for the combination.
    CombVal::set_double_repair_scheme(elements);
    for (const auto& [role, element] : elements) element->init_current_scheme();

    for (const auto& [role, element] : elements) {
      // A role can be held by one element only, so a row that fills a role already taken by a tag
      // is rejected as a whole.
      const bool duplicate =
          std::any_of(tags_.begin(), tags_.end(), [&, r = role](const auto& tag) { return tag.first == r; });
      if (duplicate) {
        VLOG_ERROR(combination_xl_logger(), "Элемент из тегов имени РМ дублируется с элементом из комбинации excel. Комбинация пропущена.\n{}",
                   row_table(row));
        return;
      }
    }
    elements.insert(elements.end(), tags_.begin(), tags_.end());

    // The tags are already included here, so a REPAIR tag can complete a row that fills just "Ключ
    // рем.2".
    RoleSet roles;
    for (const auto& [role, element] : elements) roles.push_back(role);
    if (!has_name_format(roles)) {
      // "Ключ рем.2" without "Ключ рем.1": no situation of that shape exists.
      const std::string message = "Лист \"" + sheet_ + "\", строка " + row_number(row) +
                                  ": заполнен \"Ключ рем.2\" без \"Ключ рем.1\". Комбинация пропущена.";
      VLOG_WARN(combination_xl_logger(), "{}", message);
      CalcMessagesCollector::add(CATEGORY_WARNING, MESSAGE_SOURCE, message);
      return;
    }
    // The type is taken in a statement of its own because the next line moves the elements away;
    // within one call the order of evaluating the arguments would not be fixed.
    std::string type = type_of(elements);
    ManagerCombination comb(std::move(type), std::move(elements));
    visit(comb);
  }

  ElementPtr read_role(std::size_t row, const RoleColumnsXL& columns, bool& skip) const {
    const Value key_cell = cell(row, columns.key);
    if (is_empty(key_cell) || is_zero(key_cell)) return nullptr;
    const std::string key = combination_cell_text(key_cell);
    // Catches zeros written as text, such as "0,0", which the cell conversion shortens to "0".
    if (key.empty() || key == "0") return nullptr;

    const rastr::KeySelection selection = rastr::recognize_short_key(std::string_view(key));
    std::optional<long> index;
    // Only these three tables are searched by key. A key of another table leaves the index empty
    // and is reported as absent from the model, as is a key whose conversion throws Error.
    if (selection.table == "node" || selection.table == "vetv" || selection.table == "Generator") {
      const auto& store = model_.stores().dt.store(selection.table);
      try {
        if (const auto found = store.key_i.find(rastr::to_digits(Value{key})); found != store.key_i.end())
          index = found->second;
      } catch (const Error&) {
      }
    }
    if (!index) {
      VLOG_ERROR(combination_xl_logger(), "Элемент {} отсутствует в РМ. Комбинация пропущена.\n{}", key, row_table(row));
      skip = true;
      return nullptr;
    }

    std::string scheme = combination_cell_text(cell(row, columns.scheme));
    // Text from "#" on is a remark and is cut off: "12; 15 # note" becomes "12;15". Without "#"
    // the whole text is kept.
    scheme = text::remove_whitespace(scheme.substr(0, scheme.find('#')));
    ElementCombinations::Fields fields{selection.table, key, selection.selection, *index};
    const bool disable = columns.role == K::DISABLE;
    // An asterisk anywhere in the cell takes the element's own scheme from the model and ignores
    // the rest of the text. Repair roles also receive the double-repair list here, which
    // set_double_repair_scheme later compares between the two repairs.
    if (scheme.find('*') != std::string::npos) {
      const auto& store = model_.stores().dt.store(selection.table);
      auto own = [&](FieldsScheme field) -> SchemeList {
        if (const auto* items = store.scheme_of(enum_value(field), Value{key})) return *items;
        return std::nullopt;
      };
      if (disable) {
        fields.disable_scheme = own(FieldsScheme::DISABLE_SCHEME);
      } else {
        fields.repair_scheme = own(FieldsScheme::REPAIR_SCHEME);
        fields.double_repair_scheme = own(FieldsScheme::DOUBLE_REPAIR_SCHEME);
      }
    } else {
      (disable ? fields.disable_scheme : fields.repair_scheme) = scheme_from_text(scheme);
    }
    auto element = std::make_shared<ElementCombinations>(std::move(fields));
    element->key_name_element_comb = columns.role;
    return element;
  }

  const ContingencyModel& model_;
  const DataTable& frame_;
  const std::string& sheet_;
  RoleElements tags_;
  std::optional<std::size_t> condition_;
};

}  // namespace

// Seven captions: the marker column plus a key and a scheme column for each of the three roles.
// The condition column is optional and therefore not listed.
const std::vector<std::string>& combination_xl_required_captions() {
  static const std::vector<std::string> captions = [] {
    std::vector<std::string> out{std::string(CAPTION_DISABLE)};
    for (const auto& columns : ROLE_COLUMNS) {
      out.emplace_back(columns.key);
      out.emplace_back(columns.scheme);
    }
    return out;
  }();
  return captions;
}

void CombinationXL::gen_comb_xl(const ContingencyModel& model, const VisitCombination& visit) const {
  // Each sheet is read and visited before the next one is opened, so a caption error in a later
  // sheet comes after the combinations of the earlier ones have been handed out.
  for (const std::string& sheet : ExcelDataProcessor::resolve_sheet_names(path_, sheets_))
    gen_comb_sheets(model, read_excel_sheet(path_, sheet), sheet, visit);
}

void CombinationXL::gen_comb_sheets(const ContingencyModel& model, DataTable frame, const std::string& sheet_name,
                                    const VisitCombination& visit) const {
  // Renaming comes before the check, so workbooks with the old caption still pass it. The frame is
  // a by-value parameter, which keeps the caller's table unchanged.
  if (frame.contains(ColumnKey(std::string(CAPTION_DISABLE_OLD))))
    frame.rename_column(ColumnKey(std::string(CAPTION_DISABLE_OLD)), ColumnKey(std::string(CAPTION_DISABLE)));
  check_captions(frame, sheet_name);
  const DataTable active =
      ExcelDataProcessor::drop_inactive_rows(frame, enum_value(FieldsCombinationExcel::STATUS));
  SheetReader(model, active, sheet_name).read(visit);
}

}  // namespace velto::contingency
