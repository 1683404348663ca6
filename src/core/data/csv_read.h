#pragma once
// Delimited text files as exported by outside services: UTF-8 with or without a byte-order mark,
// one record per line, fields in double quotes may hold the separator, line breaks and doubled quotes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

struct CsvTable {
  std::vector<std::string> header;
  // Each row as read; a short row is padded with empty fields to the header's width.
  std::vector<std::vector<std::string>> rows;

  // Position of a header title, or npos.
  std::size_t column(std::string_view title) const;
};

std::vector<std::vector<std::string>> parse_csv_records(std::string_view text, char separator = ';');
// The first record is the header; blank lines are skipped. Read failures are OSError kinds.
CsvTable read_csv_file(const std::filesystem::path& path, char separator = ';');
CsvTable csv_table_from_text(std::string_view text, char separator = ';');

}  // namespace velto
