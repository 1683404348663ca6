#pragma once
// The batch panels of the `other` module: saved task files run one after another in the run's worker
// thread, each through the runner of its module as if started from its window.

#include <filesystem>
#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

// How deep batch tasks may run task files that run task files.
inline constexpr std::size_t MAX_NESTED_TASK_DEPTH = 8;

class GoPacketBase : public GoBaseNotModel {
 public:
  using GoBaseNotModel::GoBaseNotModel;

  // Runs one task file through the runner of its extension's module, with the current user settings
  // unless `user_data_from_task`. An extension that is no module mark is shown in the dialog "Ошибка"
  // ("Неизвестный тип модуля: {mark}") and nothing runs. A task file that is already running in this
  // batch, or one nested deeper than MAX_NESTED_TASK_DEPTH, is refused with a RuntimeError; errors of
  // loading and of the nested run propagate.
  static void run_task_from_path(const std::filesystem::path& path, bool user_data_from_task = false);
};

// "Выполнить задание из файла".
class GoPacketFile final : public NamedGoTask<GoPacketFile, GoPacketBase> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelChoiceTask::FILE);
  static constexpr std::string_view CLASS_NAME = "GoPacketFile";
  using NamedGoTask::NamedGoTask;

  // True: a stop or a refused file ends it without a failure.
  bool run_not_model() override;
};

// "Выполнить задания из папки": the calc, edit, tkz and static task files directly in the folder, in
// name order; task files of the `other` module are not run from a folder.
class GoPacketFolder final : public NamedGoTask<GoPacketFolder, GoPacketBase> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelChoiceTask::FOLDER);
  static constexpr std::string_view CLASS_NAME = "GoPacketFolder";
  using NamedGoTask::NamedGoTask;

  bool run_not_model() override;
};

}  // namespace velto
