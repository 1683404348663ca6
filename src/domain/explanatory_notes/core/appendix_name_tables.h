#pragma once
// Numbering of the tables that an option writes to Excel for an appendix, and the names of their
// workbook files.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/core/table_name_pattern.h"

namespace velto::notes {

// One table an option wrote: filled by the option, read by the note's requirements section.
struct AppendixTableInfo {
  Node number;  // whole number, text such as "5.2", or null
  std::optional<std::string> name;
  std::optional<std::filesystem::path> path_xl;
  std::optional<std::string> sheet_name;
  // Added after the caption pattern where the note captions the table (the node table's "(токовая
  // загрузка узлов)"), so that two tables of one pattern read apart.
  std::string caption_suffix;
};

class AppendixNameTables {
 public:
  AppendixNameTables();

  // Parses the caption pattern (`source` names the panel field in error texts) and restarts the
  // numbering at its start number; tables_info stays.
  void set_pattern(std::string_view pattern_raw, std::string_view source = {});
  // The start number on the first call, then one more on each call.
  std::int64_t next_num();
  // A new empty record, appended to tables_info; the numbering does not advance.
  std::shared_ptr<AppendixTableInfo> get_now_table();
  const NameTablePattern& get_pattern() const;
  bool has_pattern() const { return pattern_.has_value(); }
  // The last number given; nothing before the first.
  std::optional<std::int64_t> last_num() const { return counter_; }
  // The next number follows `last` (unless the pattern starts later): the tables that several options
  // write into one appendix run on under one counter.
  void continue_after(std::int64_t last);

  // The workbook "[Приложение <letter> ]Таблицы <nums> <end>.xlsx" in the run folder or in its
  // `subfolder` (created when missing). A name that another numbering object of this process was
  // given, or that exists already without being this object's, becomes the next free "name(1).xlsx".
  std::string build_path_xl(const std::filesystem::path& run_folder, const std::string& nums_tables = {},
                            const std::string& end_name = {}, const std::string& litter_appendix = {},
                            const std::string& subfolder = {});

  std::vector<std::shared_ptr<AppendixTableInfo>> tables_info;

 private:
  void require_pattern() const;

  std::optional<NameTablePattern> pattern_;
  std::optional<std::int64_t> counter_;
  std::shared_ptr<const char> owner_;  // identity of this object in the process's claims of workbook names
};

}  // namespace velto::notes
