#pragma once
// A runner carries out one task of one module. Constructing it in the main process fixes the run:
// the clock starts, the run paths are set (result folder, run folder, work database) and the task
// is copied as "Задание.{mark}" into the run's data folder and the program's logs folder. `run`
// answers the end text the user sees.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "application/modules/end_text.h"
#include "application/task/task_all.h"
#include "infrastructure/utils/counter_time.h"

namespace velto {

class BaseModule {
 public:
  virtual ~BaseModule() = default;
  BaseModule(const BaseModule&) = delete;
  BaseModule& operator=(const BaseModule&) = delete;

  static constexpr const char* msg_exit = MSG_EXIT;

  virtual std::string run() = 0;

  const std::string& mark() const { return mark_; }
  const std::string& name_module() const { return name_module_; }
  // The run folder made by the construction.
  const std::filesystem::path& dir_result_date() const { return dir_result_date_; }
  // The name of the task copy: "Задание." followed by the mark.
  std::string task_copy_name() const { return "Задание." + mark_; }

  // The run's clock; its info_start is the name of the run folder taken (a later hundredth when a
  // run started at the same moment holds the name).
  CounterTime time;
  std::shared_ptr<const TaskAll> task_all;

  // Tag of the constructors used in a model process.
  struct InModelProcess {};

  // Where the run folder goes when the result folder under the source cannot be made.
  enum class RunFolderFallback { none, base_folder };

  // Set when the run folder went elsewhere than the source's result folder: the notice says where.
  const std::string& run_folder_notice() const { return run_folder_notice_; }

 protected:
  // In the main process: starts the run (see above). A source kind other than "FILE", "FOLDER" and
  // "FOLDER_ALL" fails with "Неверный тип источника РМ: {type}". With the base-folder fallback a
  // result folder that cannot be made is made under the program's base folder instead.
  BaseModule(TaskAll task, std::string_view mark, std::string_view name_module,
             RunFolderFallback fallback = RunFolderFallback::none);

  // In a model process: the run is the main process's, whose run paths the process has already
  // taken; nothing is made or written.
  BaseModule(TaskAll task, std::string_view mark, std::string_view name_module, InModelProcess);

  // The preparation step of a run: prepare_before_processes() of the task of every enabled panel, in
  // task order. False when `stopped` answers true before a panel. An error is handed to `log_failure`
  // and comes back as RuntimeError "Ошибка подготовки данных перед запуском: {e}", the cause chained.
  bool prepare_panels(const std::function<bool()>& stopped,
                      const std::function<void(const std::exception&)>& log_failure) const;
  // A run that ends with the stop's end text warns in the final messages that its folder is incomplete.
  void note_stopped_run(const std::string& end_text) const;

 private:
  void init_run_paths(RunFolderFallback fallback);
  void save_task_copies() const;

  std::string mark_;
  std::string name_module_;
  std::filesystem::path dir_result_date_;
  std::string run_folder_notice_;
};

}  // namespace velto
