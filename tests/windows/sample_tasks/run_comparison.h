#pragma once
// Two run folders of the same task compared as a person who signs the results would: the tables of
// the run's database row by row, every workbook cell by cell, and that the same documents and drawings
// were written. Numbers may differ in their last bits (the C libraries of two systems round apart).

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace velto::test {

struct RunDifferences {
  std::vector<std::string> shown;  // the first `limit` differences, in words
  std::size_t count = 0;           // every difference found
};

// Numbers equal within a relative or an absolute 1e-9.
bool numbers_match(double left, double right);

RunDifferences compare_run_folders(const std::filesystem::path& left, const std::filesystem::path& right,
                                   std::size_t limit = 50);

}  // namespace velto::test
