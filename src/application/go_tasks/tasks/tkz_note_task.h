#pragma once
// "Пояснительная записка (ТКЗ)": nothing per model; at the end of the run the short-circuit note and
// its equipment appendix are written from what the other panels left.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "application/go_tasks/short_circuit_note.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class GoExplanatoryNoteTKZ final : public NamedGoTask<GoExplanatoryNoteTKZ, CommonGoTask>, public IShortCircuitNote {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::EXPLANATORY_NOTE_TKZ);
  static constexpr std::string_view CLASS_NAME = "GoExplanatoryNoteTKZ";
  using NamedGoTask::NamedGoTask;

  void generate_note(ManagerGoTask& manager) override;

 protected:
  bool _loc_run(rastr::RastrModel& /*rm*/, IExchange& /*exchange*/) override { return true; }
};

}  // namespace velto
