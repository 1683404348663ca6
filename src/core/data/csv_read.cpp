/*
 * Reads delimited text in one pass over its characters, then shapes the records into a header and
 * rows. `read_csv_file` loads the bytes, `csv_table_from_text` takes the first record as the
 * header, and `parse_csv_records` does the splitting.
 */
#include "core/data/csv_read.h"

#include "core/fs/file_io.h"

namespace velto {

std::size_t CsvTable::column(std::string_view title) const {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == title) return i;
  }
  return std::string::npos;
}

std::vector<std::vector<std::string>> parse_csv_records(std::string_view text, char separator) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  bool record_has_content = false;
  auto end_record = [&] {
    // A blank line leaves all three empty and adds no record, while a line holding only "" has
    // content and gives one empty field.
    if (record_has_content || !field.empty() || !record.empty()) {
      record.push_back(std::move(field));
      records.push_back(std::move(record));
    }
    // Moved-from strings and vectors have no promised content, so both are cleared before reuse.
    record.clear();
    field.clear();
    record_has_content = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // Inside quotes a doubled quote stands for one: "a""b" gives a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      record_has_content = true;
    } else if (c == separator) {
      record.push_back(std::move(field));
      field.clear();
      record_has_content = true;
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one line break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_record();
    } else {
      field += c;
    }
  }
  // Closes a last record that has no line break after it.
  end_record();
  return records;
}

CsvTable csv_table_from_text(std::string_view text, char separator) {
  auto records = parse_csv_records(text, separator);
  CsvTable table;
  if (records.empty()) return table;
  table.header = std::move(records.front());
  for (std::size_t i = 1; i < records.size(); ++i) {
    auto& row = records[i];
    // Longer rows keep their extra fields.
    if (row.size() < table.header.size()) row.resize(table.header.size());
    table.rows.push_back(std::move(row));
  }
  return table;
}

CsvTable read_csv_file(const std::filesystem::path& path, char separator) {
  return csv_table_from_text(fs::read_file_bytes(path), separator);
}

}  // namespace velto
