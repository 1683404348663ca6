#pragma once
// The panel tasks every model module offers: save as, edits from a workbook or from text commands,
// the filter of model files, the import from another model and the load of an extra package file.

#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// "Сохранить как": the model (and its side files) under the target of the task's source kind. An
// existing file is replaced only when the one question of the panel per run was answered Yes.
class GoSaveRM final : public NamedGoTask<GoSaveRM, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::SAVE_AS);
  static constexpr std::string_view CLASS_NAME = "GoSaveRM";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

// The printed parameters of edit panels go to the work database per process and to one workbook at
// the end of the run.
template <class Derived>
class GoEditWithPrintout : public NamedGoTask<Derived, CommonGoTask> {
 public:
  using NamedGoTask<Derived, CommonGoTask>::NamedGoTask;

 protected:
  void _loc_end_process() override;
  void _loc_end_all_process(const DataPanel& data_panel) override;
};

// "Изменение РМ (в формате excel)".
class GoEditXL final : public GoEditWithPrintout<GoEditXL> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::EDIT_EXCEL);
  static constexpr std::string_view CLASS_NAME = "GoEditXL";
  using GoEditWithPrintout::GoEditWithPrintout;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

// "Изменение РМ (в текстовом формате)" and its interactive twin "Изменение РМ".
template <class Derived>
class GoEditTXTBase : public GoEditWithPrintout<Derived> {
 public:
  using GoEditWithPrintout<Derived>::GoEditWithPrintout;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

class GoEditTXT final : public GoEditTXTBase<GoEditTXT> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::EDIT_TXT);
  static constexpr std::string_view CLASS_NAME = "GoEditTXT";
  using GoEditTXTBase::GoEditTXTBase;
};

class GoEditTXTInteractive final : public GoEditTXTBase<GoEditTXTInteractive> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::EDIT_TXT_INTERACTIVE);
  static constexpr std::string_view CLASS_NAME = "GoEditTXTInteractive";
  using GoEditTXTBase::GoEditTXTBase;
};

// "Фильтр РМ (в текстовом формате)" and its interactive twin "Фильтр РМ": false ends the chain of the
// model; conditions on the file name alone do not need the model loaded.
template <class Derived>
class GoFilterRMBase : public NamedGoTask<Derived, CommonGoTask> {
 public:
  using NamedGoTask<Derived, CommonGoTask>::NamedGoTask;
  bool need_load_rm() override;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

class GoFilterRM final : public GoFilterRMBase<GoFilterRM> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::FILTER_FILES);
  static constexpr std::string_view CLASS_NAME = "GoFilterRM";
  using GoFilterRMBase::GoFilterRMBase;
};

class GoFilterRMInteractive final : public GoFilterRMBase<GoFilterRMInteractive> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::FILTER_FILES_INTERACTIVE);
  static constexpr std::string_view CLASS_NAME = "GoFilterRMInteractive";
  using GoFilterRMBase::GoFilterRMBase;
};

// "Импорт из РМ": the other model is read anew in every model process.
class GoImportRM final : public NamedGoTask<GoImportRM, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::IMPORT_FROM_RM);
  static constexpr std::string_view CLASS_NAME = "GoImportRM";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

// "Загрузка файла формата RastrWin3": an extra file (not .rg2 or .rst) loaded into the model, and
// optionally saved with it as a side file.
class GoLoadFileRastrWin final : public NamedGoTask<GoLoadFileRastrWin, CommonGoTask> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN);
  static constexpr std::string_view CLASS_NAME = "GoLoadFileRastrWin";
  using NamedGoTask::NamedGoTask;

 protected:
  bool _loc_run(rastr::RastrModel& rm, IExchange& exchange) override;
};

}  // namespace velto
