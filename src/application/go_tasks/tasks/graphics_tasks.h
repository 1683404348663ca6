#pragma once
// The graphics panels of the `other` module: a new .grf laid out from the recognised objects of a
// model, the model graph as an HTML page and a GEXF file, and a .grf from saved node positions.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// "Создать графику для РМ".
class GoCreateGrfForRm final : public NamedGoTask<GoCreateGrfForRm, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::CREATE_GRF_FOR_RM);
  static constexpr std::string_view CLASS_NAME = "GoCreateGrfForRm";
  using NamedGoTask::NamedGoTask;

  bool run_not_model() override;
};

// "Создать графику для rg2/rst".
class GoGuiNX final : public NamedGoTask<GoGuiNX, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::CREATE_GUI_NX);
  static constexpr std::string_view CLASS_NAME = "GoGuiNX";
  using NamedGoTask::NamedGoTask;

  bool run_not_model() override;
};

// "Граф из JSON в .grf".
class GoConvertGraphJsonToRastr final : public NamedGoTask<GoConvertGraphJsonToRastr, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::CONVERT_GRAPH_JSON_TO_RASTR);
  static constexpr std::string_view CLASS_NAME = "GoConvertGraphJsonToRastr";
  using NamedGoTask::NamedGoTask;

  bool run_not_model() override;
};

}  // namespace velto
