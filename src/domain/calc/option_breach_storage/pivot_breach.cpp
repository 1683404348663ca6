/*
 * Builds the PivotTaskConfig of a violation pivot from the columns and data at hand. The concrete
 * classes hold no logic of their own: their constructors hand a Layout to PivotBase, and get_task
 * narrows it to what the type of situation, the user settings, the pivot method and the present
 * columns allow. The data fields must be final before the colour scale is worked out, since its
 * positions count within that list. ManagerPivotBreach owns one layout per violation table name
 * and passes requests on to it.
 */
#include "domain/calc/option_breach_storage/pivot_breach.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/text/repr.h"
#include "core/text/strings.h"
#include "infrastructure/config/colors/report_palette.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto {
namespace {

constexpr std::string_view kNumberSrs = "Номер СРС";
constexpr std::string_view kNumberDrawing = "Номер рисунка";
// Caps the column list quoted in the error text, so a wide table does not flood the message.
constexpr std::size_t kShownColumns = 20;

// Drops the first character of the palette value. An empty value would make substr throw
// std::out_of_range.
std::string shade(std::string_view hex) { return std::string(hex.substr(1)); }

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The row fields a situation of that type cannot fill.
std::vector<std::string_view> unfilled_row_fields(const std::optional<std::string>& type_srs) {
  // Without a type the pivot covers all situations, so nothing may be ruled out. "РРО" and unknown
  // types reach the last return and keep all row fields too.
  if (!type_srs) return {};
  if (*type_srs == "НР") return {"АО", "Ремонт", "Ремонт 2"};
  if (*type_srs == "О") return {"Ремонт", "Ремонт 2"};
  if (*type_srs == "Р") return {"АО", "Ремонт 2"};
  if (*type_srs == "РО") return {"Ремонт 2"};
  if (*type_srs == "РР") return {"АО"};
  return {};
}

// Tells a cell without information from a filled one: no value, whitespace and a lone dash are
// blank, so " - " is blank after stripping. A number counts as filled even when it is 0.
bool blank_cell(const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) return true;
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string_view stripped = text::strip(*text);
    return stripped.empty() || stripped == "-";
  }
  return false;
}

// Stops at the first filled cell. A table without rows gives false, so its optional columns are
// left out of the pivot.
bool filled(const DataTable& data, std::string_view column) {
  const ColumnKey key{std::string(column)};
  for (std::size_t r = 0; r < data.row_count(); ++r)
    if (!blank_cell(data.at(r, key))) return true;
  return false;
}

// The trailing space belongs to each prefix: a column titled just "Теги" is not taken for a tag
// column.
bool is_tag_title(std::string_view title) { return title.starts_with("Тег ") || title.starts_with("Теги "); }

// The tag columns of the models that hold at least one value, in the order of the data.
std::vector<std::string> filled_tag_columns(const DataTable& data) {
  std::vector<std::string> tags;
  for (std::size_t c = 0; c < data.column_count(); ++c) {
    const std::string title = data.key(c).name();
    if (!is_tag_title(title)) continue;
    if (filled(data, title)) tags.push_back(title);
  }
  return tags;
}

// Holds references to the arguments of get_task, so an instance must not outlive that call.
struct LayoutCheck {
  const std::string& name_table;
  const std::vector<std::string>& columns;
  const std::optional<std::string>& type_srs;

  // Keeps the order of `fields`, not that of the table's columns. A partly missing group shrinks
  // silently; an error comes only when nothing of it is left.
  std::vector<std::string> present(const std::vector<std::string>& fields, std::string_view group) const {
    std::vector<std::string> kept;
    for (const auto& field : fields)
      if (contains(columns, field)) kept.push_back(field);
    if (kept.empty()) fail(fields, group);
    return kept;
  }

  [[noreturn]] void fail(const std::vector<std::string>& fields, std::string_view group) const {
    // The min keeps the end iterator inside the vector: with 7 columns it stops at 7, with 35 at
    // 20.
    const std::vector<std::string> shown(columns.begin(), columns.begin() + std::min(columns.size(), kShownColumns));
    throw ValueError("Не удалось создать сводную таблицу " + name_table + ": отсутствуют обязательные поля для " +
                     std::string(group) + ". Отсутствующие поля: " + text::list_text(fields) +
                     ". Доступные колонки: " + text::list_text(shown) + "... Тип СРС: " +
                     (type_srs ? *type_srs : std::string("не указан")));
  }
};

}  // namespace

// Values are matched to the struct's members by position. All three are bool, so a reordered
// member would still compile and silently swap two settings.
BreachPivotSettings BreachPivotSettings::from_user() {
  return {USER.calc.show_ddtn_for_disable_types, USER.calc.show_number_srs, USER.calc.show_number_drawing};
}

// Each field group is first assembled as a wish list and then cut to the existing columns, which
// lets one layout serve tables with different sets of columns. The layout itself is never changed,
// so calls for different types do not affect each other.
PivotTaskConfig PivotBase::get_task(const std::string& name_table, const std::vector<std::string>& columns,
                                    const std::optional<std::string>& type_srs, const DataTable& data,
                                    PivotMethod pivot_method, const BreachPivotSettings& settings) const {
  const LayoutCheck check{name_table, columns, type_srs};
  PivotTaskConfig task;

  std::vector<std::string> rows = layout_.not_modeled
                                      ? std::vector<std::string>{"Наименование СРС", "АО", "Ремонт", "Ремонт 2"}
                                      : std::vector<std::string>{"s_key", "Контролируемые элементы", "АО", "Ремонт",
                                                                 "Ремонт 2"};
  // The nodes a situation left without supply: a field only where some situation of the pivot did.
  if (contains(columns, kCutOffColumn) && filled(data, kCutOffColumn)) rows.emplace_back(kCutOffColumn);
  // Ruled-out fields go before the presence check, so the error text names just those that were
  // really wanted. For type "О" the rows of a modeled table shrink to s_key, "Контролируемые
  // элементы" and "АО", plus the cut-off nodes if there are any.
  const auto unfilled = unfilled_row_fields(type_srs);
  std::erase_if(rows, [&](const std::string& f) { return std::find(unfilled.begin(), unfilled.end(), f) != unfilled.end(); });
  task.row_fields = check.present(rows, "строк");

  // Tags follow the year and "РБУ" in the order of the data; a tag column without values is not
  // offered at all.
  std::vector<std::string> column_fields = {"Год", "РБУ"};
  for (auto& tag : filled_tag_columns(data)) column_fields.push_back(std::move(tag));
  task.column_fields = check.present(column_fields, "колонок");

  task.page_fields = check.present({"Имя файла", "Кол. откл. эл.", "last_action", "Контроль ДТН", "Темп.(°C)"}, "фильтров");

  // A copy, because the erasing and appending below are for this call alone and layout_ serves
  // later calls.
  std::vector<std::pair<std::string, std::string>> data_fields = layout_.data_fields;
  // All three conditions are needed: a pivot without a type keeps the long-term fields whatever
  // the setting says.
  const bool hide_long_term = type_srs && is_disable_like_type_srs(*type_srs) && !settings.show_ddtn_for_disable_types;
  if (hide_long_term)
    std::erase_if(data_fields, [&](const auto& f) { return contains(layout_.long_term_fields, f.first); });
  // The situation and drawing numbers go in as data fields for the FRAME method only. There the
  // not-modeled table shows the situation number in place of its NOT_MODELED field.
  if (pivot_method == PivotMethod::FRAME) {
    if (layout_.not_modeled) {
      data_fields.clear();
      data_fields.emplace_back(kNumberSrs, kNumberSrs);
    } else {
      // The situation number is added unchecked and dropped below if its column is missing, so it
      // can still be named in the error; a missing drawing number is never named there.
      if (settings.show_number_srs) data_fields.emplace_back(kNumberSrs, kNumberSrs);
      if (settings.show_number_drawing && contains(columns, kNumberDrawing))
        data_fields.emplace_back(kNumberDrawing, kNumberDrawing);
    }
  }
  // Taken before the missing fields are erased, because afterwards an empty data_fields could no
  // longer tell the error what was looked for.
  std::vector<std::string> data_sources;
  for (const auto& [source, caption] : data_fields) data_sources.push_back(source);
  std::erase_if(data_fields, [&](const auto& f) { return !contains(columns, f.first); });
  if (data_fields.empty()) check.fail(data_sources, "данных");
  task.data_fields = data_fields;

  // Positions are 1-based places in the final data_fields. With all fields of PivotI the two
  // captions get 3 and 5; once the long-term fields are hidden, "Iзагр. адтн,%" alone remains at 3
  // and keeps its dark shade.
  if (layout_.colour_scale) {
    std::vector<std::string> captions, colors;
    std::vector<int> positions;
    const auto& scale = *layout_.colour_scale;
    for (std::size_t i = 0; i < scale.captions.size(); ++i) {
      const auto at = std::find_if(data_fields.begin(), data_fields.end(),
                                   [&](const auto& f) { return f.second == scale.captions[i]; });
      if (at == data_fields.end()) continue;
      captions.push_back(scale.captions[i]);
      // Colours pair with captions by index in the full scale, not in the filtered list. A layout
      // with fewer colours than captions would throw here.
      colors.push_back(scale.colors.at(i));
      positions.push_back(static_cast<int>(at - data_fields.begin()) + 1);
    }
    if (!captions.empty())
      task.conditional_formatting = ConditionalFormattingConfig(captions, scale.threshold, colors, positions);
  }

  // hide_data_tables is declared to spare the sheets with this prefix, so both must change
  // together or the pivots end up hidden.
  task.sheet_name = "Сводная_" + name_table;
  task.pivot_name = "pt_" + name_table;
  task.pivot_start_row = 1;
  task.pivot_start_column = layout_.not_modeled ? 1 : 0;
  return task;
}

// long_term_fields refer to source names, the first of each pair, while the colour scale refers to
// captions, the second. A caption that matches no pair is skipped without an error, so both
// spellings must stay identical.
PivotI::PivotI()
    : PivotBase({.data_fields = {{"i_max", "Iрасч.,A"},
                                 {"i_dop_r", "ДДТН, А"},
                                 {"i_zag", "Iзагр. ддтн,%"},
                                 {"i_dop_r_av", "АДТН, А"},
                                 {"i_zag_av", "Iзагр. адтн,%"}},
                 .long_term_fields = {"i_dop_r", "i_zag"},
                 .colour_scale = ColourScale{{"Iзагр. ддтн,%", "Iзагр. адтн,%"},
                                             100,
                                             {shade(COLOR.MAGENTA.light), shade(COLOR.MAGENTA.dark)}}}) {}

// No long-term fields are listed, so the Sддн values stay for disturbances too, whatever the user
// setting.
PivotS::PivotS()
    : PivotBase({.data_fields = {{"s", "S, МВА"},
                                 {"s_nom", "Sном, МВА"},
                                 {"s_ddn", "Sддн, МВА"},
                                 {"s_zag", "S, % от Sддн"},
                                 {"s_adn", "Sадн, МВА"},
                                 {"s_zag_av", "S, % от Sадн"}},
                 .colour_scale = ColourScale{{"S, % от Sддн", "S, % от Sадн"},
                                             100,
                                             {shade(COLOR.MAGENTA.light), shade(COLOR.MAGENTA.dark)}}}) {}

// Colours change at 0 here, not at 100 as for currents, and use the blue shades. With the
// long-term fields hidden, vras, umin_av and otv_min_av remain and the single colour position is
// 3.
PivotLowU::PivotLowU()
    : PivotBase({.data_fields = {{"vras", "U, кВ"},
                                 {"umin", "МДН, кВ"},
                                 {"otv_min", "U, % от МДН"},
                                 {"umin_av", "АДН, кВ"},
                                 {"otv_min_av", "U, % от АДН"}},
                 .long_term_fields = {"umin", "otv_min"},
                 .colour_scale = ColourScale{{"U, % от МДН", "U, % от АДН"},
                                             0,
                                             {shade(COLOR.BLUE.light), shade(COLOR.BLUE.dark)}}}) {}

PivotHighU::PivotHighU()
    : PivotBase({.data_fields = {{"vras", "U, кВ"},
                                 {"umax", "Uнаиб.раб., кВ"},
                                 {"otv_max", "U, % от Uнаиб.раб."},
                                 {"umax_av", "Uнаиб.раб.*1.1, кВ"},
                                 {"otv_max_av", "U, % от Uав.доп."}},
                 .long_term_fields = {"umax", "otv_max"},
                 .colour_scale = ColourScale{{"U, % от Uнаиб.раб.", "U, % от Uав.доп."},
                                             0,
                                             {shade(COLOR.MAGENTA.light), shade(COLOR.MAGENTA.dark)}}}) {}

// One caption needs one colour; with all three fields present, dP is coloured at position 3.
PivotHighSection::PivotHighSection()
    : PivotBase({.data_fields = {{"psech", "P, МВт"}, {"pmax", "МДП, МВт"}, {"dP", "dP, МВт"}},
                 .colour_scale = ColourScale{{"dP, МВт"}, 0, {shade(COLOR.MAGENTA.light)}}}) {}

// Without a colour scale the task gets no conditional formatting. The NOT_MODELED data field is
// used for methods other than FRAME.
PivotNotModeled::PivotNotModeled()
    : PivotBase({.not_modeled = true, .data_fields = {{"NOT_MODELED", "Режим не моделируется"}}}) {}

// The keys are the violation table names that callers pass to get; a new kind of table needs an
// entry here or get throws.
ManagerPivotBreach::ManagerPivotBreach() {
  pivots_.emplace("HIGH_I", std::make_unique<PivotI>());
  pivots_.emplace("HIGH_S", std::make_unique<PivotS>());
  pivots_.emplace("LOW_U", std::make_unique<PivotLowU>());
  pivots_.emplace("HIGH_U", std::make_unique<PivotHighU>());
  pivots_.emplace("HIGH_SECTION", std::make_unique<PivotHighSection>());
  pivots_.emplace("NOT_MODELED", std::make_unique<PivotNotModeled>());
}

// The reference points to a layout owned by this manager and must not outlive it.
const PivotBase& ManagerPivotBreach::get(const std::string& name_table) const {
  const auto found = pivots_.find(name_table);
  if (found == pivots_.end()) throw ValueError("Нет сводной таблицы для таблицы нарушений " + name_table);
  return *found->second;
}

// Leaves out the settings argument, so its default reads the user settings afresh on each call.
PivotTaskConfig ManagerPivotBreach::create_task_for_pivot_tables(const std::string& name_table,
                                                                 const std::vector<std::string>& columns,
                                                                 const std::optional<std::string>& type_srs,
                                                                 const DataTable& data, PivotMethod pivot_method) const {
  return get(name_table).get_task(name_table, columns, type_srs, data, pivot_method);
}

}  // namespace velto
