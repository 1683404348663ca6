#pragma once
// A workbook (.xlsx): open an existing file or start a new one, read and edit its sheets, save it.
// What the edits do not touch (other sheets, charts, drawings, pivot caches, custom parts) is saved
// byte for byte as it was read. Saving writes a temporary file beside the target and renames it.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/xlsx/read_limits.h"
#include "core/xlsx/sheet_features.h"
#include "core/xlsx/style.h"

namespace velto::xlsx {

class Worksheet;
class WorkbookCore;

struct OpenOptions {
  // Formula cells keep only the values last computed for them; saving writes those values.
  bool data_only = false;
  ReadLimits limits;
};

class Workbook {
 public:
  // A workbook without sheets.
  static Workbook create();
  // Opens a file; throws FileNotFoundError, FormatError (not a workbook) or SizeLimitError.
  static Workbook open(const std::filesystem::path& path, const OpenOptions& options = {});

  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  ~Workbook();

  // Writes the workbook (through a temporary file and a rename). A workbook needs one visible sheet.
  void save(const std::filesystem::path& path);

  std::size_t sheet_count() const;
  std::vector<std::string> sheet_names() const;
  bool has_sheet(std::string_view name) const;
  std::optional<std::size_t> sheet_index(std::string_view name) const;
  // A worksheet by name or position; KeyError / IndexError when absent, TypeError for a chart sheet.
  Worksheet& sheet(std::string_view name);
  Worksheet& sheet(std::size_t index);

  // Adds an empty worksheet at `position` (the end by default). The name must be a valid sheet name
  // not used yet (letter case ignored); ValueError otherwise.
  Worksheet& add_sheet(std::string_view name, std::optional<std::size_t> position = std::nullopt);
  // Replaces a sheet by an empty worksheet of the same name, position and visibility; what the old sheet
  // owned (its tables, drawings, comments) goes with it.
  Worksheet& replace_sheet(std::string_view name);
  void remove_sheet(std::string_view name);
  void move_sheet(std::string_view name, std::size_t position);
  void rename_sheet(std::string_view name, std::string_view new_name);

  SheetState sheet_state(std::string_view name) const;
  // Hides or shows a sheet; hiding the last visible sheet raises ValueError.
  void set_sheet_state(std::string_view name, SheetState state);
  std::size_t active_sheet() const;
  void set_active_sheet(std::size_t index);

  // The formats of the workbook.
  Style style(StyleId id) const;
  StyleId add_style(const Style& style);

  bool date1904() const;

 private:
  friend class Worksheet;
  friend class WorkbookCore;
  Workbook();
  std::unique_ptr<WorkbookCore> core_;
};

// Checks a sheet name as spreadsheet programs require (1 to 31 characters, none of : \ / ? * [ ],
// not starting or ending with an apostrophe); throws ValueError naming the fault.
void check_sheet_name(std::string_view name);

}  // namespace velto::xlsx
