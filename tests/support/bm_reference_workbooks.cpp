#include "support/bm_reference_workbooks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::test {
namespace {

using Row = std::vector<xlsx::CellValue>;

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
  rows.push_back({text(name), text("От"), -40.0, -20.0});
  rows.push_back({{}, text("До"), -20.0, 0.0});
  rows.push_back({{}, text("%"), kt, kt / 2});
}

Row coeff_row(const char* name, double first) {
  Row row{{}, text(name)};
  for (int i = 0; i < 39; ++i) row.push_back(first + i);
  return row;
}

}  // namespace

void write_bm_coefficients(const std::filesystem::path& file) {
  std::vector<Row> rows;
  rows.push_back({text("ОЭС  Центра")});
  add_block(rows, "ЭС Москвы", 0.5);
  add_block(rows, "Москва", 0.4);
  add_block(rows, "ЭС Пограничная", 0.3);
  rows.push_back({text("ОДУ Юга")});
  add_block(rows, "ЭС Кубани", 0.6);
  add_block(rows, "ЭС Пограничная", 0.2);
  save_rows(file, rows);
}

void write_bm_coeff_and_temp(const std::filesystem::path& file) {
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
  rows.push_back({text("Энергосистема"), text("Показатель"), text("Ед."), std::int64_t{2023}, std::int64_t{2024},
                  std::int64_t{2025}, text("2026 г.")});
  for (const char* name : {"Москва 1)", "Кубань²"}) {
    rows.push_back({text(name), text("Потребление"), text("млн кВт·ч"), 100.0, 110.0, 120.0, 130.0});
    rows.push_back({{}, text("Максимум"), text("МВт"), 10.0, 11.0, 12.0, 13.0});
    rows.push_back({{}, text("Мощность"), text("МВт"), 20.0, 21.0, 22.0, 23.0});
  }
  save_rows(file, rows);
}

void write_bm_reference_workbooks(const std::filesystem::path& data_co) {
  write_bm_coefficients(data_co / BM_COEFFICIENTS_FILE);
  write_bm_coeff_and_temp(data_co / BM_COEFF_AND_TEMP_FILE);
  write_bm_sipr(data_co / BM_SIPR_FILE);
}

}  // namespace velto::test
