#pragma once
// A table caption pattern whose running number stands in square brackets ("Таблица В.[1] - ..."): its
// start number, the text stuck to the number, and the caption of any table number.

#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

class NameTablePattern {
 public:
  // `source` names the panel and field for the error texts: "панель «...», поле «...»" (empty: none).
  // ValueError for a blank pattern and for one without a bracketed number.
  explicit NameTablePattern(std::string_view pattern_name_table, std::string_view source = {});

  // The pattern without outer blanks.
  const std::string& pattern_name_table() const { return pattern_name_table_; }
  // The non-blank run directly before the bracketed number when a word character and exactly one
  // blank stand before it ("В." of "Таблица В.[1]"); else empty.
  const std::string& base_name_num_table() const { return base_name_num_table_; }
  // The number inside the first brackets.
  std::int64_t start_num_table() const { return start_num_table_; }

  // The pattern with every bracketed number replaced by `txt`.
  std::string replace_num(std::string_view txt) const;

 private:
  std::string pattern_name_table_;
  std::string base_name_num_table_;
  std::int64_t start_num_table_ = 0;
};

}  // namespace velto
