#pragma once
// Sheets of workbooks read into data tables: the first row gives the column titles, every following
// row one data row; a formula cell gives the value last computed for it. Dates are read as their text
// "2024-01-05 00:00:00" (data tables have no date kind).

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/fs/path_arg.h"
#include "core/table/data_table.h"

namespace velto {

// Which columns to read: all of them; column letters ("A:E", "A,C:E"); 0-based positions; titles.
using UseCols = std::variant<std::monostate, std::string, std::vector<std::size_t>, std::vector<std::string>>;

// One sheet as a data table, read while the process-wide lock is held. With `keep_default_na` false an
// empty cell is an empty text; with it true an empty cell and the usual markers of missing values
// ("NA", "N/A", "#N/A", "NULL", "nan", ...) are missing. Any failure is an Error
// "Ошибка загрузки файла {path_xl}" with the cause attached. A title cell that is empty is named
// "Unnamed: {position}"; a repeated title gets ".1", ".2", ... .
DataTable read_excel_sheet(const fs::PathArg& path_xl, const std::string& sheet_name, bool keep_default_na = false,
                           const UseCols& usecols = {});

// The sheet reader of the short-circuit workbooks (operations of the class, no state).
class FrameFromExcel {
 public:
  static DataTable read_sheet(const fs::PathArg& path_xl, const std::string& sheet_name, const UseCols& usecols = {});

  // The sheets one after another, each read only when the consumer moves to it; a failing sheet raises
  // at that point, the pairs delivered before stay valid.
  class Sheets {
   public:
    class iterator {
     public:
      using value_type = std::pair<std::string, DataTable>;
      using difference_type = std::ptrdiff_t;
      iterator() = default;
      const value_type& operator*() const;
      const value_type* operator->() const { return &**this; }
      iterator& operator++();
      void operator++(int) { ++*this; }
      bool operator==(const iterator& other) const { return position_ == other.position_; }

     private:
      friend class Sheets;
      iterator(const Sheets* owner, std::size_t position) : owner_(owner), position_(position) {}
      const Sheets* owner_ = nullptr;
      std::size_t position_ = 0;
      mutable std::optional<value_type> current_;
    };

    Sheets(std::filesystem::path path, std::vector<std::string> names, UseCols usecols)
        : path_(std::move(path)), names_(std::move(names)), usecols_(std::move(usecols)) {}
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, names_.size()); }

   private:
    std::filesystem::path path_;
    std::vector<std::string> names_;
    UseCols usecols_;
  };

  static Sheets read_sheets(const fs::PathArg& path_xl, std::vector<std::string> sheet_names, const UseCols& usecols = {});
};

}  // namespace velto
