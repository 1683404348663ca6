#pragma once
// The runners of the model modules (edit, tkz, calc, static): every model file of the task's source
// is processed in its own child process of the pool (the model process), which runs the chain of
// panel tasks on the model and the runner's per-model step; then the end-of-run steps run in the
// main process.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/modules/base_module.h"
#include "application/modules/model_file_listing.h"
#include "core/concurrency/process_lock.h"
#include "vocabulary/counter_id/save_info.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto {

class ManagerGoTask;
struct ModuleConfig;
namespace rastr {
class RastrModel;
}

// The name under which the pool runs the per-model function of the model modules.
inline constexpr const char* MODEL_PROCESS_TARGET = "run_mp_for_rm";
// The key of the task in the payload the pool hands to each model process.
inline constexpr const char* MODEL_PROCESS_PAYLOAD_TASK = "task";

class CommonModuleSourceRM : public BaseModule {
 public:
  // The model object made for each file (not loaded yet), and its row of the Models table.
  struct ModelClass {
    std::function<std::unique_ptr<rastr::RastrModel>(const std::filesystem::path&)> make;
    std::function<RowMapping(const rastr::RastrModel&)> info_file;
  };
  template <class Model>
  static ModelClass model_class() {
    return {[](const std::filesystem::path& path) -> std::unique_ptr<rastr::RastrModel> {
              return std::make_unique<Model>(path);
            },
            [](const rastr::RastrModel& rm) { return static_cast<const Model&>(rm).get_info_file(); }};
  }

  std::vector<std::string> expansion_rm;
  bool only_standard = false;
  ModelClass rm_class;

  std::vector<std::filesystem::path> list_path_rm;  // the model files of the run, in processing order
  std::unique_ptr<SaveInfo> info_save;              // the row store of the current model
  std::vector<std::string> dead_process;            // started, never recorded their end

  std::string run() override { return run(true); }
  // With `multiprocess` false every model file is processed in turn in the calling thread.
  std::string run(bool multiprocess);

  // The work on one model file: in a model process of the pool, or in the calling thread (then the
  // exchange is fresh for the file and there is no lock).
  void run_mp_for_rm(const std::filesystem::path& path_rm, IExchange& exchange, IResults& results,
                     const std::shared_ptr<InterProcessLock>& lock);

  // What a model module's runner is made with.
  struct Traits {
    std::vector<std::string> expansion_rm;
    bool only_standard = false;
    ModelClass rm_class;
  };

 protected:
  CommonModuleSourceRM(TaskAll task, const ModuleConfig& module, Traits traits);
  CommonModuleSourceRM(TaskAll task, const ModuleConfig& module, Traits traits, InModelProcess);

  // The end step in the main process.
  virtual void loc_end_main_process(ManagerGoTask&) {}
  // A text added to the end text.
  virtual std::string _paste_in_end_info() { return {}; }
  // The per-model step in the model process, when the chain of panels ran to its end.
  virtual void loc_end_process(rastr::RastrModel&, ManagerGoTask&) {}

 private:
  std::string run_steps(bool multiprocess);
  void keep_evidence_of_failure(const std::exception& e) const;
  // The exchange as the processing of the files left it.
  ExchangePayload process_files(bool multiprocess);
  // The end-of-run steps of the panels; null when a stop ended them.
  std::unique_ptr<ManagerGoTask> end_panels();
  void process_model(const std::filesystem::path& path_rm, IExchange& exchange, IResults& results,
                     const std::shared_ptr<InterProcessLock>& lock);
  void apply_task_settings() const;
};

// Registers the per-model function of the model modules as a worker target of the pool.
void register_model_process_target();

}  // namespace velto
