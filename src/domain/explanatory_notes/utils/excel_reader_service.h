#pragma once
// Tables of result workbooks read for the note as they stand: header rows, merged ranges and data
// rows, every cell as text, formula cells with the values Excel last calculated. One reader with its
// cache is shared by the section builders of one note.

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/xlsx/workbook.h"
#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

struct ExcelTableData {
  std::vector<std::vector<std::string>> header_rows;
  // (first row, first column, last row, last column), 0-based, rows counted from the first header row.
  std::vector<std::array<int, 4>> merge_ranges;
  std::vector<std::vector<std::string>> data_rows;

  bool is_empty() const { return header_rows.empty() || data_rows.empty(); }
  // The same table without its first `count` columns: a merged range that ends in them is dropped,
  // any other is moved left.
  ExcelTableData without_leading_columns(std::size_t count) const;
  // The note's table map: header_rows, merge_ranges, rows, caption and repeated header rows.
  Node to_table_item(const std::string& caption) const;
};

class ExcelReaderService {
 public:
  static constexpr int HEADER_FIRST_ROW = 2;
  static constexpr int HEADER_LAST_ROW = 3;
  static constexpr int DATA_START_ROW = 4;

  explicit ExcelReaderService(bool cache_enabled = true) : cache_enabled(cache_enabled) {}

  bool cache_enabled;

  // The default layout (title in row 1, header rows 2 and 3, data from row 4); cached. FileNotFoundError
  // "Файл не найден: {path}" and KeyError 'Лист "{sheet}" не найден в {path}'.
  ExcelTableData read_table(const std::filesystem::path& path, const std::string& sheet_name);
  // The rows given (1-based); never cached.
  ExcelTableData read_table_custom(const std::filesystem::path& path, const std::string& sheet_name,
                                   int header_first_row = HEADER_FIRST_ROW, int header_last_row = HEADER_LAST_ROW,
                                   int data_start_row = DATA_START_ROW) const;
  void clear_cache() {
    cache_.clear();
    workbooks_.clear();
  }

 private:
  static ExcelTableData read_sheet(xlsx::Workbook& workbook, const std::filesystem::path& path,
                                   const std::string& sheet_name, int header_first_row, int header_last_row,
                                   int data_start_row);

  // Workbooks loaded for cached reads, so the sheets of one workbook come from one load.
  std::map<std::filesystem::path, xlsx::Workbook> workbooks_;
  std::map<std::pair<std::filesystem::path, std::string>, ExcelTableData> cache_;
};

}  // namespace velto::notes
