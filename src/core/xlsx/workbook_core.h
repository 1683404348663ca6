#pragma once
// Internal state of a workbook shared by its worksheets: the package, the style sheet, the shared
// strings, the sheet list with defined names, and the registry of table names and ids.

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/package.h"
#include "core/xlsx/shared_strings.h"
#include "core/xlsx/sheet_features.h"
#include "core/xlsx/stylesheet.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::xlsx {

enum class SheetKind { worksheet, chartsheet, other };

struct SheetEntry {
  std::size_t uid = 0;  // identity of the entry, stable while the workbook is open
  std::string name;
  std::uint32_t sheet_id = 0;
  std::string relationship_id;
  std::string part;
  SheetState state = SheetState::visible;
  SheetKind kind = SheetKind::worksheet;
  std::unique_ptr<Worksheet> sheet;  // created on first access
};

struct DefinedName {
  std::string name;
  std::optional<std::size_t> sheet_uid;  // a name local to one sheet
  std::string text;
  std::string other_attributes;  // raw attributes besides name and localSheetId
};

class WorkbookCore {
 public:
  WorkbookCore();
  static std::unique_ptr<WorkbookCore> open(const std::filesystem::path& path, const OpenOptions& options);
  static std::unique_ptr<WorkbookCore> create();

  Package package;
  Workbook* owner = nullptr;
  bool data_only = false;
  bool date1904 = false;
  std::uint64_t max_cells_per_sheet = ReadLimits{}.max_cells_per_sheet;

  Stylesheet& styles();
  SharedStrings& strings();

  std::vector<SheetEntry> sheets;
  std::vector<DefinedName> defined_names;
  std::size_t active_uid = 0;
  bool structure_changed = false;
  bool content_removed = false;
  bool formulas_added = false;

  SheetEntry& entry(std::size_t uid);
  const SheetEntry& entry(std::size_t uid) const;
  SheetEntry* find_entry(std::string_view name);
  Worksheet& worksheet(SheetEntry& entry);
  SheetEntry& add_entry(std::string name, std::optional<std::size_t> position);

  // A table name not used in the workbook (compared without letter case), and a fresh table id.
  std::string reserve_table_name(std::string_view wanted);
  std::uint32_t reserve_table_id();

  void save(const std::filesystem::path& path);
  // A part name of the pattern that neither the package nor an unsaved new sheet uses.
  std::string fresh_part(std::string_view pattern);
  const std::string& workbook_part() const { return workbook_part_; }

  // Sheet name quoted for references: 'Лист 1'.
  static std::string quoted_sheet_name(std::string_view name);

 private:
  void load_workbook_part();
  void collect_tables();
  void write_workbook_part();
  // `late`: produced after the sheets, written even when empty (streamed rows may add texts).
  void write_shared_strings(bool late = false);
  void drop_calc_chain();

  std::string workbook_part_;
  std::unique_ptr<pugi::xml_document> workbook_doc_;
  std::optional<Stylesheet> styles_;
  std::string styles_part_;
  std::optional<SharedStrings> strings_;
  std::string strings_part_;
  std::set<std::string> table_names_;  // folded case
  std::uint32_t max_table_id_ = 0;
  bool tables_collected_ = false;
  std::size_t next_uid_ = 1;
  std::set<std::string> reserved_parts_;
};

}  // namespace velto::xlsx
