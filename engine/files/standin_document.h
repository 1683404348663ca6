#pragma once
// The workspace file format of the engine (the same for model files, side files and templates):
// a UTF-8 JSON document, written deterministically so that a save-load-save round trip is
// byte-identical and files diff cleanly.
//
//   {
//     "format": "velto-engine", "version": 1,
//     "kind": "rg2" | ... | "template",
//     "template": "режим.rg2",                       (declared template name)
//     "tables": [ {"name", "description", "key", "template",
//                  "columns": [...], "rows": [[...], ...]} ]
//   }
//
// A data file lists columns by name and type code only; a template lists each column's full
// definition and no rows. One row per line, values in column order: integers and switches as
// JSON integers, reals in shortest round-trip form ("nan", "inf", "-inf" as strings), texts as
// JSON strings. Formula columns are computed when read and not written to data files.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/column.h"
#include "engine/store/table.h"

namespace velto::engine {

inline constexpr std::string_view kStandinFormat = "velto-engine";
inline constexpr int kStandinVersion = 1;
inline constexpr std::string_view kTemplateKind = "template";

// A table as read from a file: definitions and (for data files) values of the file's columns.
struct StandinTable {
  std::string name;
  std::string description;
  std::string key;
  std::string template_name;
  std::vector<Column> columns;
  std::size_t rows = 0;
};

struct StandinDocument {
  std::string kind;
  std::string template_name;
  std::vector<StandinTable> tables;

  const StandinTable* find(std::string_view name) const;
};

// Reads a whole file; refuses (RastrEngineError naming the file) a missing file, a file of
// another format and a truncated or malformed one. Nothing is returned half-read.
StandinDocument read_standin_file(const std::filesystem::path& path);
// The same over bytes already read; `path_text` names the file in messages.
StandinDocument parse_standin(std::string_view bytes, const std::string& path_text);

// What to write of one table: the table and the indices of its columns, in order.
struct TableOut {
  const Table* table;
  std::vector<int> columns;
};

// A data file (`as_template` false: names, type codes and rows) or a template (full column
// definitions, no rows).
std::string write_standin(std::string_view kind, std::string_view template_name, const std::vector<TableOut>& tables,
                          bool as_template);

// Writes through a temporary file in the same folder and a rename; failures as RastrEngineError.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes);


}  // namespace velto::engine
