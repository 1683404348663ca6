#pragma once
// The short-circuit calculation panels: each calculates its node selections on the model of the
// process (nodes already calculated by an earlier panel are reused), stores the results and the
// selections in the work database, and at the end of the run writes its workbook from them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "application/go_tasks/base_go_task.h"
#include "application/go_tasks/tasks/drawings_rm_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// "Расчёт ТКЗ (таблицы)": node and connection selections, "Расчетные значения ТКЗ.xlsx".
class GoCalcTKZ final : public NamedGoTask<GoCalcTKZ, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::CALC_TKZ);
  static constexpr std::string_view CLASS_NAME = "GoCalcTKZ";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

// "Расчёт ТКЗ (тех. требований)": one selection, "ТКЗ тех. требования.xlsx".
class GoCalcTKZTT final : public NamedGoTask<GoCalcTKZTT, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::CALC_TKZ_TT);
  static constexpr std::string_view CLASS_NAME = "GoCalcTKZTT";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

// "Расчёт ТКЗ (рисунки)": one selection; the current texts of every node calculated so far go into the
// model for its graphics. Drawings of the graphics need the drawings panel task, which this build
// does not carry yet: with ONLY_RM_FOR_GRAPHICS off the panel fails naming it.
class GoCalcTKZGraphics final : public NamedGoTask<GoCalcTKZGraphics, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::CALC_TKZ_GRAPHICS);
  static constexpr std::string_view CLASS_NAME = "GoCalcTKZGraphics";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;

 private:
  bool only_rm_for_graphics() const;

  // The card holds the fields of "Рисунки РМ": the pictures of the calculated models are made the same way.
  GoDrawingsRM drawings_{BasePanelKwargs(data_panel(), shared_task_all())};
};

// "Проверка оборудования": per model the equipment missing in the model is recorded and the nodes the
// equipment needs are calculated; at the end the two check workbooks are built from every equipment
// source of the run. The class attributes are main-process state read by the short-circuit note.
class GoEquipmentTKZ final : public NamedGoTask<GoEquipmentTKZ, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelTKZ::EQUIPMENT_TKZ);
  static constexpr std::string_view CLASS_NAME = "GoEquipmentTKZ";
  using NamedGoTask::NamedGoTask;

  static inline std::vector<std::pair<std::string, std::string>> path_xl_sheets;
  static inline std::string path_xl_exam_node;
  static inline std::string path_xl_exam_vetv;

  void prepare_before_processes() override;
  // "{first word} {second word} {base}" when the title starts with "Приложение" and a second word.
  static std::string _build_xl_name(const std::string& title, std::string_view base_name);

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

}  // namespace velto
