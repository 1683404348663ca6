/*
 * Reads a single-sheet workbook in which column A names either a united system, taking one row, or
 * a block of three rows. The parser walks the rows with an index it moves by one or by three,
 * depending on what it finds, and read_block turns three rows into a list of ranges. As systems
 * and united systems close, they are moved up into the result, so the order of the sheet is the
 * order of the output.
 */
#include <optional>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/xlsx_error.h"
#include "domain/calc/bm/oes_names.h"
#include "domain/calc/bm/parsers.h"
#include "domain/calc/bm/sheet_rows.h"

namespace velto::bm {
namespace {

constexpr std::size_t COEFF_COL_A = 0;
constexpr std::size_t FIRST_RANGE_COL = 2;  // C
constexpr std::size_t LAST_RANGE_COL = 8;   // I

const std::shared_ptr<spdlog::logger>& parser_power_coeff_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.parser_power_coeff");
  return instance;
}

// The three rows hold the lower bound, the upper bound and the coefficient, one range per column.
// The check needs first + 2 to be a valid index: with 10 rows, first = 7 passes and first = 8
// throws, naming row 9 as the sheet counts from 1.
CoeffDataBlock read_block(const SheetRows& rows, std::size_t first, std::string name) {
  if (first + 2 >= rows.size())
    throw ValueError("Недостаточно строк для блока «" + name + "» (строка " + std::to_string(first + 1) + ")");
  CoeffDataBlock block{std::move(name), {}};
  for (std::size_t col = FIRST_RANGE_COL; col <= LAST_RANGE_COL; ++col) {
    const MaybeNumber from = cell_number(rows[first], col);
    const MaybeNumber to = cell_number(rows[first + 1], col);
    const MaybeNumber kt = cell_number(rows[first + 2], col);
    // A column lacking one of its three numbers is left out, so a block may hold fewer than seven
    // ranges, or none.
    if (from && to && kt) block.ranges.push_back({*from, *to, *kt});
  }
  return block;
}

xlsx::Workbook open_single_sheet(const std::filesystem::path& path) {
  require_file(path);
  xlsx::OpenOptions options;
  options.data_only = true;
  // The optional lets the workbook be built inside the try block and outlive it.
  std::optional<xlsx::Workbook> workbook;
  try {
    workbook.emplace(xlsx::Workbook::open(path, options));
  } catch (const xlsx::FormatError&) {
    rethrow_as(ValueError("Файл не является корректным xlsx (возможно HTML-ответ сервера или повреждение): " +
                          text::path_text(path)));
  }
  if (workbook->sheet_count() != 1) {
    std::vector<std::string> quoted;
    for (const std::string& name : workbook->sheet_names()) quoted.push_back("'" + name + "'");
    throw ValueError("Ожидается один лист, найдено " + std::to_string(workbook->sheet_count()) + ": [" +
                     text::join(quoted, ", ") + "]");
  }
  // The content of the optional is not itself a local variable, so the move must be spelled out.
  return std::move(*workbook);
}

}  // namespace

PowerCoefficientsData parse_power_coefficients(const std::filesystem::path& path) {
  xlsx::Workbook workbook = open_single_sheet(path);
  const SheetRows rows = sheet_rows(workbook);
  PowerCoefficientsData data;
  std::optional<OESGroup> oes;
  std::optional<EnergySystemGroup> system;
  bool system_has_block = false;
  const auto close_system = [&] {
    if (system && oes && !system->name.empty() && system_has_block) oes->energy_systems.push_back(std::move(*system));
    system.reset();
    system_has_block = false;
  };
  const auto close_oes = [&] {
    if (oes && !oes->name.empty()) data.groups.push_back(std::move(*oes));
    oes.reset();
  };
  std::size_t i = 0;
  while (i < rows.size()) {
    const std::string a = cell_text(rows[i], COEFF_COL_A);
    if (a.empty()) {
      ++i;
    } else if (is_united_system_name(a)) {
      // The system must close before its united system, as it is appended to the one still open.
      close_system();
      close_oes();
      oes = OESGroup{normalize_oes_name(a), {}};
      ++i;
    } else if (a.starts_with("ЭС")) {
      close_system();
      system = EnergySystemGroup{a, read_block(rows, i, a), {}};
      system_has_block = true;
      // Column A of the second and third rows is never looked at: a block at index 6 covers 6 to 8
      // and the walk goes on at 9.
      i += 3;
    } else {
      const std::string name = system ? system->name + " — " + a : a;
      // The block is read even with no system open, so a cut-short block still throws; its ranges
      // are then dropped.
      CoeffDataBlock block = read_block(rows, i, name);
      if (system) system->sub_entries.push_back(std::move(block));
      i += 3;
    }
  }
  close_system();
  close_oes();
  std::size_t systems = 0;
  for (const OESGroup& group : data.groups) systems += group.energy_systems.size();
  VLOG_INFO(parser_power_coeff_logger(), "Коэффициенты БМ: ОЭС {} ({}), ЭС {}", data.groups.size(), text::join(data.oes_names(), ", "),
            systems);
  return data;
}

}  // namespace velto::bm
