#pragma once
// "Создать карту схему в .dxf": for one region the grid structure is collected, optionally written as
// KML, optionally given a raster underlay from a tile service, and drawn as a DXF map with the region
// border, all into the panel's output folder. The preparation step only brings the network data up
// to date.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoDXF final : public NamedGoTask<GoDXF, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::CREATE_MAP_TO_DXF);
  static constexpr std::string_view CLASS_NAME = "GoDXF";
  using NamedGoTask::NamedGoTask;

  void prepare_before_processes() override;
  // True when the DXF file was written; false when stopped or when the structure has no coordinates.
  bool run_not_model() override;
};

}  // namespace velto
