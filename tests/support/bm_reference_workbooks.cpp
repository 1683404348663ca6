/*
 * Builds small xlsx workbooks as input for the power-balance tests. The plain writers collect rows
 * in memory and pass them to one helper that saves them as a single sheet. The worked example does
 * the same for its two coefficient workbooks, but sets its third cell by cell because that one
 * needs merges and column widths. Both sets use the same file names, so they need separate
 * directories to exist side by side.
 */
#include "support/bm_reference_workbooks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::test {
namespace {

using Row = std::vector<xlsx::CellValue>;

// Row and column indexes become 1-based cells. An empty value is not written but still holds its
// place, so a row starting with {} has its first text in column B.
void save_rows(const std::filesystem::path& file, const std::vector<Row>& rows) {
  std::filesystem::create_directories(file.parent_path());
  xlsx::Workbook workbook = xlsx::Workbook::create();
  xlsx::Worksheet& sheet = workbook.add_sheet("Лист1");
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!xlsx::is_empty(rows[r][c]))
        sheet.set_value(static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c + 1), rows[r][c]);
  workbook.save(file);
}

xlsx::CellValue text(const char* value) { return std::string(value); }

// A block of two ranges: from, to and kt rows.
void add_block(std::vector<Row>& rows, const char* name, double kt) {
  // The name stands only in the first of the three rows. A kt of 0.5 gives 0.5 for [-40; -20] and
  // 0.25 for [-20; 0].
  rows.push_back({text(name), text("От"), -40.0, -20.0});
  rows.push_back({{}, text("До"), -20.0, 0.0});
  rows.push_back({{}, text("%"), kt, kt / 2});
}

// 41 cells: an empty A, the name in B and 39 numbers from C on. They rise by one, so a value shows
// its place: with first = 2, column E holds 4.
Row coeff_row(const char* name, double first) {
  Row row{{}, text(name)};
  for (int i = 0; i < 39; ++i) row.push_back(first + i);
  return row;
}

}  // namespace

void write_bm_coefficients(const std::filesystem::path& file) {
  std::vector<Row> rows;
  // The double space here and "ОДУ" below differ from the headings in the
  // coefficient-and-temperature workbook, so an exact text match would not pair the two files.
  rows.push_back({text("ОЭС  Центра")});
  add_block(rows, "ЭС Москвы", 0.5);
  add_block(rows, "Москва", 0.4);
  add_block(rows, "ЭС Пограничная", 0.3);
  rows.push_back({text("ОДУ Юга")});
  add_block(rows, "ЭС Кубани", 0.6);
  // The same name as under the first heading, with 0.2 instead of 0.3: only the heading above
  // tells the two apart.
  add_block(rows, "ЭС Пограничная", 0.2);
  save_rows(file, rows);
}

void write_bm_coeff_and_temp(const std::filesystem::path& file) {
  // Five filler rows put the first system heading on row 6, in column B.
  std::vector<Row> rows(5, Row{text("Заголовок")});
  rows.push_back({{}, text("ОЭС Центра")});
  rows.push_back(coeff_row("ЭС Москвы", 1));
  rows.push_back(coeff_row("Москва", 2));
  rows.push_back(coeff_row("ЭС Пограничная", 3));
  rows.push_back({{}, text("ОЭС Юга")});
  rows.push_back(coeff_row("ЭС Кубани", 4));
  rows.push_back(coeff_row("ЭС Пограничная", 5));
  save_rows(file, rows);
}

void write_bm_sipr(const std::filesystem::path& file) {
  std::vector<Row> rows;
  rows.push_back({{}, {}, {}, text("Факт"), {}, text("Прогноз")});
  // Three years are integers and the last is text with a suffix, so both forms occur in one header
  // row.
  rows.push_back({text("Энергосистема"), text("Показатель"), text("Ед."), std::int64_t{2023}, std::int64_t{2024},
                  std::int64_t{2025}, text("2026 г.")});
  // The names carry footnote marks, and the two rows after each name leave column A empty.
  for (const char* name : {"Москва 1)", "Кубань²"}) {
    rows.push_back({text(name), text("Потребление"), text("млн кВт·ч"), 100.0, 110.0, 120.0, 130.0});
    rows.push_back({{}, text("Максимум"), text("МВт"), 10.0, 11.0, 12.0, 13.0});
    rows.push_back({{}, text("Мощность"), text("МВт"), 20.0, 21.0, 22.0, 23.0});
  }
  save_rows(file, rows);
}

void write_bm_worked_example(const std::filesystem::path& data_co) {
  save_rows(data_co / velto::text::to_path(BM_COEFFICIENTS_FILE), {{text("ОЭС Центра")},
                                             {text(BM_EXAMPLE_SYSTEM), text("От"), -50.0, -20.0, 0.0},
                                             {{}, text("До"), -20.0, 0.0, 40.0},
                                             {{}, text("%"), 1.0, 0.7, 0.4}});
  Row example{{}, text(BM_EXAMPLE_SYSTEM)};
  // The added cells are empty and save_rows skips them, so only the ten indexes set below reach
  // the sheet. The 2 counts the leading cells: 2 + 13 is column P.
  example.resize(2 + 39);
  example[2] = 0.6;
  example[3] = 0.55;
  example[9] = 0.8;
  example[2 + 13] = -12.3;
  example[2 + 19] = 18.7;
  example[2 + 33] = -31.6;
  example[2 + 35] = -15.6;
  example[2 + 36] = 19.8;
  example[2 + 37] = -25.4;
  example[2 + 38] = 31.2;
  std::vector<Row> ct(5, Row{text("Заголовок")});
  ct.push_back({{}, text("ОЭС Центра")});
  ct.push_back(example);
  save_rows(data_co / velto::text::to_path(BM_COEFF_AND_TEMP_FILE), ct);

  std::filesystem::create_directories(data_co);
  xlsx::Workbook workbook = xlsx::Workbook::create();
  xlsx::Worksheet& sheet = workbook.add_sheet("Лист1");
  sheet.set_value(1, 1, text("Балансовые показатели энергосистем"));
  sheet.set_value(2, 4, text("Факт"));
  sheet.set_value(2, 6, text("Прогноз"));
  sheet.merge(xlsx::CellRangeRef::parse("D2:E2"));
  // F to L spans the seven years 2025 to 2031 written below; the title sits in F2, the top left
  // cell of the merge.
  sheet.merge(xlsx::CellRangeRef::parse("F2:L2"));
  const std::vector<const char*> heads{"Энергосистема", "Показатель", "Ед. изм."};
  for (std::uint32_t c = 0; c < heads.size(); ++c) sheet.set_value(3, c + 1, text(heads[c]));
  for (std::uint32_t y = 0; y < 9; ++y) sheet.set_value(3, 4 + y, std::int64_t{2023 + y});
  const char* indicators[] = {"Потребление электрической энергии", "Максимум потребления мощности",
                              "Установленная мощность электростанций"};
  const char* units[] = {"млн кВт·ч", "МВт", "МВт"};
  // Rows 4 to 6 and 7 to 9 get equal numbers and differ only in name; "Пример" comes second.
  for (const auto& [first, name] : {std::pair{4u, "Другая 1)"}, std::pair{7u, "Пример"}}) {
    sheet.set_value(first, 1, text(name));
    sheet.merge({{first, 1}, {first + 2, 1}});
    for (std::uint32_t k = 0; k < 3; ++k) {
      sheet.set_value(first + k, 2, text(indicators[k]));
      sheet.set_value(first + k, 3, text(units[k]));
    }
    sheet.set_value(first, 4, 1000.0);
    sheet.set_value(first, 5, 1040.6);
    sheet.set_value(first + 1, 4, 950.0);
    sheet.set_value(first + 1, 5, 980.0);
    for (std::uint32_t y = 0; y < 7; ++y) {
      // 50.0 keeps the division in floating point: 1050 for y = 0, 1075 for y = 3, 1100 for y = 6.
      sheet.set_value(first, 6 + y, 1050.0 + 50.0 * y / 6.0);
      sheet.set_value(first + 1, 6 + y, 1000.0);
      sheet.set_value(first + 2, 6 + y, 1500.0 + 10 * y);
    }
    sheet.set_value(first + 2, 4, 1480.0);
    sheet.set_value(first + 2, 5, 1490.0);
  }
  sheet.set_column_width(1, 32);
  sheet.set_column_width(2, 40);
  workbook.save(data_co / BM_SIPR_FILE);
}

void write_bm_reference_workbooks(const std::filesystem::path& data_co) {
  write_bm_coefficients(data_co / velto::text::to_path(BM_COEFFICIENTS_FILE));
  write_bm_coeff_and_temp(data_co / velto::text::to_path(BM_COEFF_AND_TEMP_FILE));
  write_bm_sipr(data_co / BM_SIPR_FILE);
}

}  // namespace velto::test
