// Native pivots through Excel's automation interface (Windows).
#ifdef _WIN32

#include <chrono>
#include <set>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/office/com/automation_values.h"
#include "core/office/com/com_bridge.h"
#include "core/office/com/com_application_factory.h"
#include "core/office/excel_pivot/excel_pivot.h"
#include "core/office/excel_pivot/excel_pivot_source.h"
#include "core/office/office_constants.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

auto excel_pivot_com_logger() {
  static auto log = log::get("velto.core.office.excel_pivot");
  return log;
}

const auto& kPivot = OFFICE_CONSTANTS.pivot;
// Orientations of pivot fields not among the shared constants.
constexpr std::int64_t kXlPageField = 3;
constexpr std::int64_t kXlDataField = 4;
constexpr std::int64_t kXlColorScaleTwoColours = 2;
// Counts the first run as well, so 2 means one retry.
constexpr int kAttempts = 2;

// Turns a failed lookup into null, so the same call serves both to demand the source sheet and to
// check that the pivot sheet's name is still free.
std::shared_ptr<AutomationObject> find_sheet(AutomationObject& book, const std::string& name) {
  try {
    return call_object(*book.get_object("Sheets"), "Item", {name});
  } catch (const std::exception&) {
    return nullptr;
  }
}

// A pivot can lack a range, for example when it has no column fields, and Excel then raises an
// error on reading it. Null tells the caller to skip that part of the styling.
std::shared_ptr<AutomationObject> optional_range(AutomationObject& pivot_table, std::string_view name) {
  try {
    return pivot_table.get_object(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::string duplicate_sheet_message(AutomationObject& book, const PivotTaskConfig& config) {
  std::string file = "не удалось определить";
  try {
    // The path is only a detail of the message. If it cannot be read, the placeholder text stays
    // and the duplicate sheet is still the error reported.
    file = as_text(book.get("FullName"));
  } catch (const std::exception&) {
  }
  return "Нельзя создать лист сводной таблицы: имя уже используется.\n"
         "- Лист: [" + config.sheet_name + "]\n"
         "- PivotTable: [" + config.pivot_name + "]\n"
         "- Источник (лист данных): [" + config.source_sheet.value_or("") + "]\n"
         "- Файл: [" + file + "]\n"
         "\n"
         "Причины обычно такие:\n"
         "- повторный запуск формирования сводных в тот же файл без очистки;\n"
         "- две разные сводные пытаются записаться в один и тот же лист;\n"
         "- узлы и ветви пишутся в один файл с пересечением имён листов.\n"
         "\n"
         "Решение: уникальные имена листов или удалите существующий лист.";
}

// Places the fields in list order, which becomes their nesting order: {"A", "B"} gets positions 1
// and 2. Orientation is set first because Position counts within the area the field belongs to.
void place_fields(AutomationObject& pivot, const std::vector<std::string>& names, std::int64_t orientation) {
  std::int64_t position = 1;
  for (const auto& name : names) {
    auto field = call_object(pivot, "PivotFields", {name});
    field->put("Orientation", orientation);
    field->put("Position", position++);
  }
}

void add_data_fields(AutomationObject& pivot, const PivotTaskConfig& config) {
  std::int64_t index = 1;
  for (const auto& [source, caption] : config.data_fields) {
    call_object(pivot, "PivotFields", {source})->put("Orientation", kXlDataField);
    // A field made a data field joins the end of DataFields, so the running index finds the one
    // just added: the first pair is item 1, the second item 2.
    auto data_field = call_object(pivot, "DataFields", {index++});
    data_field->put("Function", std::int64_t{OFFICE_CONSTANTS.functions.max});
    data_field->put("Caption", caption);
    if (!config.data_number_format_not_0) data_field->put("NumberFormat", std::string("0"));
  }
}

// Covers row and column fields, which must already be placed; page fields are left alone.
// Subtotals is an indexed property, so each of its kinds is switched off by a separate call.
void switch_off_subtotals(AutomationObject& pivot, const PivotTaskConfig& config) {
  std::vector<std::string> fields = config.row_fields;
  fields.insert(fields.end(), config.column_fields.begin(), config.column_fields.end());
  for (const auto& name : fields) {
    auto field = call_object(pivot, "PivotFields", {name});
    for (std::int64_t k = 1; k <= kPivot.subtotals_count; ++k) field->put_indexed("Subtotals", {k}, false);
  }
}

// Headers are called with wrap, which also sets their text horizontal; data cells are called
// without it and keep their orientation.
void align(AutomationObject& range, bool wrap) {
  range.put("HorizontalAlignment", std::int64_t{OFFICE_CONSTANTS.alignment.center});
  range.put("VerticalAlignment", std::int64_t{OFFICE_CONSTANTS.alignment.center});
  if (wrap) range.put("Orientation", std::int64_t{kPivot.xlOrientationHorizontal});
  range.put("WrapText", wrap);
}

// Whether the failure, or an error it was raised from, shows broken cached type information.
bool broken_type_information(std::exception_ptr failure) {
  // Walks from the failure to its cause and on, rethrowing each one to learn its type. The walk
  // ends with true at the first sign of a broken cache and with false when no cause is left.
  while (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const AttributeError&) {
      return true;
    } catch (const ModuleNotFoundError&) {
      return true;
    } catch (const EarlyBindingError& e) {
      // A binding error of this one kind does not count as cache damage, so it is not retried.
      return e.kind() != EarlyBindingError::Kind::type_or_com;
    } catch (const std::exception& e) {
      const std::string_view text = e.what();
      // Some failures can be recognised only by their text, which names one of the binding's class
      // maps.
      for (std::string_view mark : {"CLSIDToPackageMap", "CLSIDToClassMap"})
        if (text.find(mark) != std::string_view::npos) return true;
      // Only the program's own Error carries a cause; for other exceptions the pointer becomes
      // null and the loop ends.
      const auto* error = dynamic_cast<const Error*>(&e);
      failure = error ? error->cause() : nullptr;
    } catch (...) {
      return false;
    }
  }
  return false;
}

// Builds all pivots in one Excel session and saves once after the last, so a failure in the third
// pivot also discards the first two. The workbook is declared after the context and is therefore
// released before it.
void build_all(const std::filesystem::path& book_path, const std::vector<PivotTaskConfig>& configs) {
  auto context = ComApplicationFactory::context("Excel.Application");
  AutomationObject& excel = context.enter();
  // The path is made absolute because Excel is a separate process with its own current folder.
  auto book = call_object(*excel.get_object("Workbooks"), "Open",
                          {text::path_text(std::filesystem::absolute(book_path))});
  try {
    for (const auto& config : configs) {
      const auto started = std::chrono::steady_clock::now();
      make_pivot_table(*book, config);
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
      VLOG_INFO(excel_pivot_com_logger(), "Сводная {} → {} построена за {:.3f} с", config.source_sheet.value_or(""),
                config.sheet_name, spent.count());
    }
    book->call("Save");
  } catch (...) {
    // An error while closing is swallowed here so that the rethrow below passes on the original
    // failure.
    try {
      book->call("Close", {false});
    } catch (...) {
    }
    throw;
  }
  // The file is already saved at this point, so a failed close does not turn the result into an
  // error.
  try {
    book->call("Close", {false});
  } catch (...) {
  }
}

}  // namespace

void make_pivot_tables(const std::filesystem::path& book_path, const PivotSheetsInfo& sheets_info) {
  if (sheets_info.empty()) throw ValueError("sheets_info не может быть пустым");
  std::vector<PivotTaskConfig> configs;
  for (const auto& [source, config] : sheets_info) {
    configs.push_back(config);
    // The name in the pair wins over a source_sheet already present in the description.
    configs.back().source_sheet = source;
  }
  // A retry can start from the beginning because a failed attempt is not saved: the file holds
  // none of its sheets, and the duplicate name check does not trip over them.
  for (int attempt = 1;; ++attempt) {
    try {
      build_all(book_path, configs);
      return;
    } catch (const std::exception& e) {
      if (attempt >= kAttempts || !broken_type_information(std::current_exception())) throw;
      VLOG_WARN(excel_pivot_com_logger(),
                "Обнаружен поврежденный кэш при работе с Excel (попытка {}/{}): {}. Очищаем кэш и повторяем попытку.",
                attempt, kAttempts, e.what());
      ComApplicationFactory::_clear_all_cache();
    }
  }
}

void make_pivot_table(AutomationObject& book, const PivotTaskConfig& config) {
  if (!config.source_sheet) throw ValueError("source_sheet должен быть установлен для создания сводной таблицы");
  const std::string& source_name = *config.source_sheet;
  auto source = find_sheet(book, source_name);
  if (!source) throw ValueError("Не найден лист: " + source_name);
  // The name goes unquoted into the destination "name!R1C1" below, and Excel needs quotes around a
  // sheet name with a space.
  if (config.sheet_name.find(' ') != std::string::npos)
    throw ValueError("В названии листа для сводной не должно быть пробелов, получено [" + config.sheet_name + "]");

  auto table = pivot_source_table(*source, source_name);
  const auto columns = get_list_columns(*table);
  // Unknown columns are reported before the pivot sheet exists, instead of as an Excel error while
  // the fields are being placed.
  config.validate_columns(std::set<std::string>(columns.begin(), columns.end()));
  // The cache refers to the source table by its name, not by a cell address.
  auto cache = call_object(*book.get_object("PivotCaches"), "Add",
                           {std::int64_t{kPivot.xlDatabase}, as_text(table->get("Name"))});
  // Checked before the sheet is added, since otherwise the renaming would fail and leave a new
  // sheet under Excel's default name.
  if (find_sheet(book, config.sheet_name)) throw ValueError(duplicate_sheet_message(book, config));

  call_object(*book.get_object("Sheets"), "Add")->put("Name", config.sheet_name);
  auto pivot = call_object(*cache, "CreatePivotTable", {config.sheet_name + "!R1C1", config.pivot_name});
  // Holds back Excel's recalculation of the layout while the fields are placed; it is switched off
  // again before styling, which works on the ranges of the finished layout.
  pivot->put("ManualUpdate", true);

  place_fields(*pivot, config.row_fields, kPivot.xlRowField);
  place_fields(*pivot, config.column_fields, kPivot.xlColumnField);
  if (config.page_fields && !config.page_fields->empty()) place_fields(*pivot, *config.page_fields, kXlPageField);
  // Manual sorting stops Excel from reordering the items of these fields. The fields must already
  // stand in the row area.
  for (const auto& name : config.manual_order_row_fields)
    call_object(*pivot, "PivotFields", {name})->call("AutoSort", {std::int64_t{kPivot.xlManual}, name});
  add_data_fields(*pivot, config);
  pivot->get_object("DataBodyRange")->put("NumberFormat", std::string("0"));
  pivot->put("RowAxisLayout", std::int64_t{kPivot.xlTableLayout});
  // With several data fields Excel has an extra field listing them, and this decides which axis it
  // takes. Unset or true puts the data fields in rows, false in columns; a single data field needs
  // no such choice.
  if (config.data_fields.size() > 1)
    pivot->get_object("DataPivotField")
        ->put("Orientation", std::int64_t{config.data_in_rows.value_or(true) ? kPivot.xlRowField : kPivot.xlColumnField});
  switch_off_subtotals(*pivot, config);
  if (config.conditional_formatting) format_conditions(*pivot, *config.conditional_formatting);
  pivot->put("ManualUpdate", false);
  style_pivot(*pivot);
}

std::vector<std::string> get_list_columns(AutomationObject& table) {
  auto columns = table.get_object("ListColumns");
  const std::int64_t count = as_integer(columns->get("Count"), "ListColumns.Count");
  std::vector<std::string> names;
  // Excel collections count from 1, so the loop includes count.
  for (std::int64_t i = 1; i <= count; ++i) names.push_back(as_text(call_object(*columns, "Item", {i})->get("Name")));
  return names;
}

// Each number is a 1-based row inside the data body, not a sheet row. The scale is attached to the
// first cell of that row and then widened to the whole data field. Without num_field nothing is
// coloured.
void format_conditions(AutomationObject& pivot_table, const ConditionalFormattingConfig& formatting) {
  if (!formatting.num_field) return;
  auto body = pivot_table.get_object("DataBodyRange");
  for (const int row : *formatting.num_field) {
    auto cell = call_object(*call_object(*body, "Rows", {std::int64_t{row}}), "Cells", {std::int64_t{1}});
    auto conditions = cell->get_object("FormatConditions");
    conditions->call("AddColorScale", {kXlColorScaleTwoColours});
    // A new scale is added at the end, so its index equals the count. Raising its priority moves
    // it to the front: with three conditions item 3 becomes item 1, which is fetched next.
    const std::int64_t count = as_integer(conditions->get("Count"), "FormatConditions.Count");
    call_object(*conditions, "Item", {count})->call("SetFirstPriority");
    auto condition = call_object(*conditions, "Item", {std::int64_t{1}});

    auto lower = call_object(*condition, "ColorScaleCriteria", {std::int64_t{1}});
    lower->put("Type", std::int64_t{kPivot.xlConditionValueNumber});
    // The scale starts at the fixed threshold rather than at the lowest value, and it ends at the
    // highest value of the field.
    lower->put("Value", formatting.threshold_value);
    auto lower_colour = lower->get_object("FormatColor");
    lower_colour->put("ThemeColor", std::int64_t{kPivot.xlThemeColorDark1});
    lower_colour->put("TintAndShade", 0.0);

    auto upper = call_object(*condition, "ColorScaleCriteria", {std::int64_t{2}});
    upper->put("Type", std::int64_t{kPivot.xlConditionValueHighestValue});
    auto upper_colour = upper->get_object("FormatColor");
    // The colour follows the row number, so different rows get different colours: row 1 takes
    // theme colour 4, row 2 takes 5.
    upper_colour->put("ThemeColor", std::int64_t{3 + row});
    upper_colour->put("TintAndShade", kPivot.color_scale_tint);

    // Widens the rule from the single cell it was created on to the values of the same data field.
    condition->put("ScopeType", std::int64_t{kPivot.xlDataFieldScope});
  }
}

void style_pivot(AutomationObject& pivot_table) {
  pivot_table.put("RowGrand", false);
  pivot_table.put("ColumnGrand", false);
  pivot_table.put("MergeLabels", true);
  pivot_table.put("NullString", std::string("--"));
  pivot_table.put("ShowDrillIndicators", false);
  pivot_table.put("PreserveFormatting", true);
  pivot_table.put("HasAutoFormat", true);
  pivot_table.put("InGridDropZones", false);
  pivot_table.put("TableStyle2", std::string());
  // Row labels get twice the width of the data columns. Either range may be absent and is then
  // skipped.
  if (auto columns = optional_range(pivot_table, "ColumnRange")) columns->put("ColumnWidth", std::int64_t{10});
  if (auto rows = optional_range(pivot_table, "RowRange")) rows->put("ColumnWidth", std::int64_t{20});
  setup_alignment(pivot_table);
  // TableRange1 leaves out the page fields, so the font and borders do not reach them.
  auto table = pivot_table.get_object("TableRange1");
  auto font = table->get_object("Font");
  font->put("Name", std::string(OFFICE_CONSTANTS.other.font_name_default));
  font->put("Size", std::int64_t{10});
  auto borders = table->get_object("Borders");
  borders->put("LineStyle", std::int64_t{kPivot.xlContinuous});
  borders->put("Weight", std::int64_t{kPivot.xlThin});
}

void setup_alignment(AutomationObject& pivot_table) {
  if (auto rows = optional_range(pivot_table, "RowRange")) align(*rows, true);
  if (auto columns = optional_range(pivot_table, "ColumnRange")) align(*columns, true);
  // Numbers stay on one line, while the labels above may wrap within their fixed widths.
  if (auto body = optional_range(pivot_table, "DataBodyRange")) align(*body, false);
}

}  // namespace velto

#endif
