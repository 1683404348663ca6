/*
 * Loads a stored solution from two CSV files into plain records. read_csv turns a file into rows
 * of doubles, and read_reference_solution picks columns from them by position, so column order is
 * part of the file format.
 */
#include "support/matpower/reference_solution.h"

#include "core/error/error.h"
#include "support/temp_dir.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace velto::test {

namespace {

// No header row is expected: a cell that does not start with a number throws ValueError, while
// empty lines are skipped.
std::vector<std::vector<double>> read_csv(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw FileNotFoundError(fmt::format("Не найден файл {}", path.string()));
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<double> row;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) {
      double v = 0;
      // from_chars ignores the locale, so the decimal point is always a dot. It stops after the
      // number, which lets a carriage return at the end of a line pass.
      const auto [p, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
      if (ec != std::errc()) throw ValueError(fmt::format("{}: не число «{}»", path.string(), cell));
      row.push_back(v);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

ReferenceSolution read_reference_solution(const std::string& case_name) {
  const auto dir = grids_dir() / "solutions";
  ReferenceSolution sol;
  // at() makes a row with too few columns throw std::out_of_range; extra columns are ignored.
  for (const auto& r : read_csv(dir / fmt::format("sol_{}_bus.csv", case_name)))
    sol.buses.push_back({static_cast<long long>(r.at(0)), r.at(1), r.at(2)});
  for (const auto& r : read_csv(dir / fmt::format("sol_{}_branch.csv", case_name)))
    sol.branches.push_back({static_cast<long long>(r.at(0)), static_cast<long long>(r.at(1)), r.at(2), r.at(3),
                            r.at(4), r.at(5)});
  return sol;
}

}  // namespace velto::test
