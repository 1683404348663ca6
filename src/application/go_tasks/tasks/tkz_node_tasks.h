#pragma once
// Short-circuit panels that tie the model's nodes to outside data: equipment rows bound to nodes by
// name (first model only), and node numbers from the relay-protection workstation (every model).

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// "Оборудование: добавить ссылки на РМ": the bound workbook beside the source, from the first model.
class GoSetEquipmentBindRM final : public NamedGoTask<GoSetEquipmentBindRM, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::EQUIPMENT_BIND_RM);
  static constexpr std::string_view CLASS_NAME = "GoSetEquipmentBindRM";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

// "Исправить номера узлов в РМ": lettered workstation designations renumbered in every model.
class GoGetNyForARM final : public NamedGoTask<GoGetNyForARM, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::EDIT_NY_WITH_ARM);
  static constexpr std::string_view CLASS_NAME = "GoGetNyForARM";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

}  // namespace velto
