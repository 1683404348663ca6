// Writes the field workbooks "add fields rg2.xlsx" and "add fields rst.xlsx" of the help folder from
// the program's own fields, each with the column definition the shipped template gives it.
// Usage: write_template_field_workbooks [templates folder] [output folder]
//        (defaults: resources/rastr_templates, help/шаблоны)

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/rastr_engine.h"
#include "infrastructure/rastr/rastr_vocabulary.h"

namespace {

using velto::Value;
namespace text = velto::text;
namespace xlsx = velto::xlsx;

// One sheet of a workbook. The table name also names the sheet, and the order of the fields is the
// order of their rows.
struct SheetSpec {
  std::string table;
  std::string template_name;  // the template that holds the table
  std::vector<std::string> fields;
};

// Splits the vocabulary's comma-separated field list and appends the extra names after it. A table
// without a vocabulary record yields the extras alone. Nothing removes duplicates, so a name
// present in both lists would get two rows.
std::vector<std::string> own_fields(const std::string& table, const std::vector<std::string>& extra) {
  std::vector<std::string> fields;
  if (const auto* record = velto::rastr::dict_table_parameters(table)) fields = text::split(record->fields_my, ",");
  fields.insert(fields.end(), extra.begin(), extra.end());
  return fields;
}

// The scheme, control and marking fields of the contingency engine and the network analysis come
// on top of the own fields of the table vocabulary.
std::vector<SheetSpec> rg2_sheets() {
  // Sheets of the same template stand next to each other because write_workbook reloads only when
  // the template name changes between neighbours. The sechen table lives in another template and
  // comes last, so this workbook needs two loads.
  const std::string rg2 = "режим.rg2";
  return {
      {"node", rg2, own_fields("node", {"all_disable", "all_control"})},
      {"vetv", rg2, own_fields("vetv", {"all_disable", "all_control"})},
      {"Generator", rg2, own_fields("Generator", {"all_disable"})},
      {"area", rg2, own_fields("area", {})},
      {"area2", rg2, own_fields("area2", {})},
      {"darea", rg2, own_fields("darea", {})},
      {"ngroup", rg2, own_fields("ngroup", {})},
      {"sechen", "сечения.sch", {"control"}},
  };
}

// Every sheet here names the same template, so the whole workbook is filled after a single load.
std::vector<SheetSpec> rst_sheets() {
  const std::string rst = "динамика.rst";
  return {
      {"node", rst, own_fields("node", {"all_disable", "all_control", "tkz_3i1f"})},
      {"vetv", rst, own_fields("vetv", {"all_disable", "all_control", "tkz_3i1f_ip", "tkz_3i1f_iq"})},
      {"Generator", rst, own_fields("Generator", {"all_disable"})},
      {"area", rst, own_fields("area", {})},
      {"area2", rst, own_fields("area2", {})},
      {"ngroup", rst, own_fields("ngroup", {})},
  };
}

// Converts an engine property to a cell of the matching type. An empty string and a value of none
// of the four tested types both become an empty cell.
xlsx::CellValue cell_of(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return s->empty() ? xlsx::CellValue{} : xlsx::CellValue{*s};
  return {};
}

// Lays out one sheet: rows 1 to 4 describe the table, row 5 holds the captions and the fields
// start at row 6. Apart from the field name, the type and the closing flag, engine property n goes
// to column n + 2, so the captions must keep that order.
void write_sheet(xlsx::Worksheet& sheet, velto::engine::ITable& table, const SheetSpec& spec) {
  sheet.set_value(1, 1, std::string("Таблица"));
  sheet.set_value(1, 2, spec.table);
  sheet.set_value(2, 1, std::string("Описание"));
  sheet.set_value(2, 2, table.description());
  sheet.set_value(3, 1, std::string("Ключ"));
  sheet.set_value(3, 2, table.key());
  sheet.set_value(4, 1, std::string("Шаблон"));
  sheet.set_value(4, 2, spec.template_name);
  const char* captions[] = {"Поле",  "Имя",       "Тип",      "Ширина", "Точность", "Заголовок",
                            "Формула", "Авт. формула", "XRM", "Ссылка", "Описание", "Min",
                            "Max",   "Масштаб",   "Свойство 13", "Свойство 14", "Добавить"};
  // The bound is the length of captions; a caption added to the array needs it raised, along with
  // the column of the closing flag below.
  for (std::uint32_t c = 0; c < 17; ++c) sheet.set_value(5, c + 1, std::string(captions[c]));
  std::uint32_t row = 6;
  auto columns = table.cols();
  for (const std::string& field : spec.fields) {
    // A field the loaded template lacks is reported and skipped before row advances, so the sheet
    // has no gap. The run still ends with code 0, which makes stderr the only sign of it.
    if (columns->find(field) < 0) {
      std::fprintf(stderr, "%s.%s: нет в шаблоне %s\n", spec.table.c_str(), field.c_str(), spec.template_name.c_str());
      continue;
    }
    const auto column = columns->item(field);
    sheet.set_value(row, 1, field);
    sheet.set_value(row, 3, static_cast<std::int64_t>(column->type()));
    for (int prop = 0; prop <= 14; ++prop) {
      // Property 1 would land in column 1 + 2 = 3, which already holds the type as a number taken
      // from type(). The last one, property 14, lands in column 16, just before the flag.
      if (prop == 1) continue;
      sheet.set_value(row, static_cast<std::uint32_t>(prop + 2), cell_of(column->prop(prop)));
    }
    sheet.set_value(row, 17, std::int64_t{1});
    ++row;
  }
}

void write_workbook(const std::filesystem::path& templates, const std::filesystem::path& path,
                    const std::vector<SheetSpec>& sheets) {
  auto rastr = velto::rastr::RastrEngine::create_workspace();
  xlsx::Workbook book = xlsx::Workbook::create();
  std::string loaded;
  for (const SheetSpec& spec : sheets) {
    // One workspace serves all sheets, and its tables come from the template loaded last.
    // Reloading must therefore come before the table is fetched for write_sheet.
    if (spec.template_name != loaded) {
      rastr->load(velto::engine::LoadMode::Load, "", text::path_text(templates / text::to_path(spec.template_name)));
      loaded = spec.template_name;
    }
    write_sheet(book.add_sheet(spec.table), *rastr->tables().item(spec.table), spec);
  }
  // Saving comes after the last sheet, so an exception while loading a template or reading a table
  // leaves no partly filled workbook at this path.
  book.save(path);
  std::printf("%s\n", text::path_text(path).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path templates = argc > 1 ? text::to_path(argv[1]) : "resources/rastr_templates";
  // The Cyrillic default goes through to_path because a path built directly from a narrow string
  // depends on the platform's narrow encoding, notably on Windows.
  const std::filesystem::path folder = argc > 2 ? text::to_path(argv[2]) : text::to_path("help/шаблоны");
  try {
    std::filesystem::create_directories(folder);
    write_workbook(templates, folder / "add fields rg2.xlsx", rg2_sheets());
    // The workbooks are independent: a failure here returns 1 but leaves the first one already
    // written.
    write_workbook(templates, folder / "add fields rst.xlsx", rst_sheets());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
