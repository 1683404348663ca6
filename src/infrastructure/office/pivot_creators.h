#pragma once
// Pivot creators: one per method, each building many pivots one after another through the pivot
// runner. The static-pivot creator also gives the sheet the program's report look.
//
//   auto creator = PivotCreatorFactory::create(resolve_pivot_method(custom));
//   creator->create_pivot("HIGH_I", data, book, config, "1. Превышение длительно допустимого тока");

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/office/frame_pivot/frame_pivot_style.h"
#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto {

namespace xlsx {
class Workbook;
}

class PivotCreator {
 public:
  virtual ~PivotCreator() = default;
  // Builds one pivot; the source sheet is kept visible only with `save_source_data`. Returns the method
  // the runner used.
  virtual PivotMethod create_pivot(const std::string& name_sheet_data, const DataTable& data,
                                   const std::filesystem::path& path_xl, PivotTaskConfig& task_config,
                                   const std::optional<std::string>& table_title, bool save_source_data = false) = 0;
};

// The native Excel pivot; nothing is restyled, also when the runner fell back to the static pivot.
class ExcelPivotCreator : public PivotCreator {
 public:
  PivotMethod create_pivot(const std::string& name_sheet_data, const DataTable& data,
                           const std::filesystem::path& path_xl, PivotTaskConfig& task_config,
                           const std::optional<std::string>& table_title, bool save_source_data = false) override;
};

class FramePivotCreator : public PivotCreator {
 public:
  explicit FramePivotCreator(PivotStyleOptions style_options = {}) : style_options_(style_options) {}

  PivotMethod create_pivot(const std::string& name_sheet_data, const DataTable& data,
                           const std::filesystem::path& path_xl, PivotTaskConfig& task_config,
                           const std::optional<std::string>& table_title, bool save_source_data = false) override;
  // The static pivot with its report look written into an open workbook, which the caller saves.
  void create_pivot_in(xlsx::Workbook& workbook, const std::string& name_sheet_data, const DataTable& data,
                       PivotTaskConfig& task_config, const std::optional<std::string>& table_title,
                       bool save_source_data = false);
  // The report look of the pivot sheet `task_config.sheet_name`, in one load and one save.
  void apply_all_styling(const std::filesystem::path& path_xl, const PivotTaskConfig& task_config) const;

  const PivotStyleOptions& style_options() const { return style_options_; }

 private:
  PivotStyleOptions style_options_;
};

class PivotCreatorFactory {
 public:
  // EXCEL or FRAME; ValueError "Неподдерживаемый метод создания сводных: {pivot_method}" for any other.
  static std::unique_ptr<PivotCreator> create(PivotMethod pivot_method,
                                              std::optional<PivotStyleOptions> style_options = std::nullopt);
};

}  // namespace velto
