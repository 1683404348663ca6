#pragma once
// "Рисунки РМ": in every model process a picture of the model's graphics in its state at that point
// of the chain; at the end of the run the figures numbered in model order, their list with the
// RastrWin3 macro and, when asked, their Word document and PDF.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "domain/mixin/overwrite_new_file.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoDrawingsRM : public NamedGoTask<GoDrawingsRM, CommonGoTask>, public OverwriteNewFile {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::SAVE_DRAWINGS_RM);
  static constexpr std::string_view CLASS_NAME = "GoDrawingsRM";
  static constexpr std::string_view FIELD_NAME_PANEL = "NamePanel";
  static constexpr std::string_view FIELD_PATH_PIC = "path_pic";
  using NamedGoTask::NamedGoTask;

  // The Word document's file name: the title (or the panel type) cut to its first two words and the
  // suffix when one is given.
  static std::string docx_file_name(std::string_view title, std::string_view suffix);

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

}  // namespace velto
