#include "domain/calc/tables_cd/excel/table_excel_export_mixin.h"

#include <algorithm>
#include <optional>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/table/table_select.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "core/xlsx/workbook.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"

namespace velto::tables_cd {
namespace {

const auto& table_excel_export_logger() {
  static const auto log = log::get("velto.domain.calc.tables_cd");
  return log;
}

// The description of a type without outer blanks and final points.
std::string table_excel_export_description(const std::string& type) {
  std::string_view text = text::strip(type_srs_description(type));
  while (!text.empty() && text.back() == '.') text = text::rstrip(text.substr(0, text.size() - 1));
  return std::string(text);
}

// Situation names (model names in the combined table) over all types.
std::size_t table_excel_export_longest_name(const DataTable& table) {
  auto level = level_of(table, kLevelNameSrs);
  if (!level) level = level_of(table, kLevelNameRegime);
  std::size_t longest = 0;
  if (level)
    for (std::size_t r = 0; r < table.row_count(); ++r)
      longest = std::max(longest, text::utf8_length(label_text(table, r, *level)));
  return longest;
}

}  // namespace

const std::vector<std::string>& TableExcelExportMixin::TYPES_TO_WRITE() {
  static const std::vector<std::string> types{
      std::string(enum_value(TypeSRS::DISABLE).code), std::string(enum_value(TypeSRS::REPAIR).code),
      std::string(enum_value(TypeSRS::REPAIR_DISABLE).code), std::string(enum_value(TypeSRS::DOUBLE_REPAIR).code),
      std::string(enum_value(TypeSRS::DOUBLE_REPAIR_DISABLE).code)};
  return types;
}

bool TableExcelExportMixin::is_nr() const {
  return !current_all_type_srs.empty() && current_all_type_srs.front() == enum_value(TypeSRS::NORMAL_SCHEME).code;
}

SheetPart TableExcelExportMixin::part_of_type(DataTable&& rows, const std::string& type) const {
  const bool drop_long_term = is_disable_like_type_srs(type) && !USER.calc.show_ddtn_for_disable_types;
  const std::vector<std::string> dropped = drop_long_term ? _permissible_parameter_names_to_drop() : std::vector<std::string>{};
  std::vector<bool> kept(rows.row_count());
  for (std::size_t r = 0; r < kept.size(); ++r) {
    const std::string first = label_text(rows, r, 0);
    kept[r] = first == kHeaderMark ? std::find(dropped.begin(), dropped.end(), parameter_of(rows, r)) == dropped.end()
                                   : first == type;
  }
  SheetPart part;
  part.rows = take_kept_rows(std::move(rows), kept);
  part.header_rows = leading_header_rows(part.rows);
  drop_level(part.rows, kLevelTypeSrs);
  return part;
}

std::string TableExcelExportMixin::build_caption(const notes::AppendixBase& appendix, const std::string& number,
                                                 const std::string& type) const {
  std::string caption = appendix.name_tables.get_pattern().replace_num(number);
  if (!is_nr()) caption += " " + name_rm;
  caption += " " + table_excel_export_description(type) + ".";
  caption += " " + std::string(this->caption());
  return caption;
}

std::string TableExcelExportMixin::build_path(notes::AppendixBase& appendix, const std::vector<std::string>& types) const {
  auto& numbering = appendix.name_tables;
  std::string number = numbering.get_pattern().base_name_num_table() + std::to_string(base_num_table) + ".1";
  if (types.size() > 1) number += "_" + std::to_string(types.size());
  std::string end;
  if (!is_nr()) end = std::string(text::strip(text::strip(name_rm), ".")) + ", ";
  end += std::string(tag()) + ", " + text::join(types, "_");
  const std::string letter = appendix.get_letter();
  const std::string folder = letter.empty() ? "Приложение Таблицы" : "Приложение " + letter;
  return numbering.build_path_xl(PATHS_WORK.dir_result_date, number, end, letter, folder);
}

void TableExcelExportMixin::save_table_to_excel(notes::AppendixBase& appendix) {
  if (!data || data->empty()) return;
  base_num_table = appendix.name_tables.next_num();
  std::vector<std::string> types = current_all_type_srs;
  if (!is_nr()) {
    std::erase_if(types, [&](const std::string& type) {
      for (std::size_t r = 0; r < data->row_count(); ++r)
        if (label_text(*data, r, 0) == type) return false;
      return true;
    });
  }
  const std::size_t longest_name = table_excel_export_longest_name(*data);
  // A model table's sheets load their rows type by type: a study's table is never held whole beside a
  // sheet. Without a stored table each sheet is cut from `data`.
  const bool by_type = !is_nr() && !types.empty() && loads_rows_by_type();
  if (by_type) data.reset();
  path_xl.reset();
  std::optional<xlsx::Workbook> book;
  const auto rethrow_saving = [&] {
    throw Error("Ошибка при сохранении таблицы " + name_table + " в книгу " + text::path_text(*path_xl),
                std::current_exception());
  };
  for (std::size_t k = 0; k < types.size(); ++k) {
    const std::string& type = types[k];
    SheetPart part;
    if (is_nr()) {
      part.rows = *data;
      part.header_rows = leading_header_rows(part.rows);
    } else {
      std::optional<DataTable> rows = by_type ? load_rows_of_type(type) : std::optional<DataTable>(*data);
      if (!rows) continue;
      part = part_of_type(std::move(*rows), type);
      if (part.rows.row_count() == part.header_rows) continue;
    }
    part.longest_situation_name = longest_name;
    const std::string number = std::to_string(base_num_table) + "." + std::to_string(k + 1);
    if (!path_xl) path_xl = text::to_path(build_path(appendix, types));
    name_table = build_caption(appendix, number, type);
    const std::string sheet_name =
        fs::safe_sheet_name(std::to_string(base_num_table) + "_" + std::to_string(k + 1) + " " + type);
    auto record = appendix.name_tables.get_now_table();
    record->path_xl = *path_xl;
    record->number = notes::Node(number);
    record->name = name_table;
    record->sheet_name = sheet_name;
    VLOG_INFO(table_excel_export_logger(), "Сохранение таблицы {} в книгу {}", name_table, text::path_text(*path_xl));
    // Saved after every sheet: a failure on a later sheet leaves the earlier ones in the workbook.
    try {
      if (!book) book = WorkbookService::load_or_create(*path_xl);
      _table_to_xl(*book, part, sheet_name);
      part = SheetPart{};  // the sheet holds the rows now
      WorkbookService::save(*path_xl, *book);
    } catch (const std::exception&) {
      rethrow_saving();
    }
  }
}

void TableExcelExportMixin::_table_to_xl(xlsx::Workbook& book, const SheetPart& part, const std::string& sheet_name) {
  parameters_control.clear();
  for (std::size_t r = 0; r < part.header_rows; ++r)
    parameters_control.push_back(parameter_of(part.rows, r));

  ExcelWriteOptions options;
  options.index = true;
  options.header = false;
  options.float_format = "%.1f";
  options.startrow = 1;
  options.freeze_panes = std::pair<std::uint32_t, std::uint32_t>(
      static_cast<std::uint32_t>(1 + part.header_rows), static_cast<std::uint32_t>(part.rows.labels().level_count()));
  write_table_into_workbook(book, sheet_name, part.rows, options);
  if (book.has_sheet("Sheet")) book.remove_sheet("Sheet");
  _format_worksheet(book.sheet(sheet_name), part);
}

}  // namespace velto::tables_cd
