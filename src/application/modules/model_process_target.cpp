// The per-model function of the model modules as the pool runs it in a child process.
#include "application/modules/common_module_source_rm.h"

#include "application/modules/model_modules.h"
#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/concurrency/worker_targets.h"

namespace velto {
namespace {

// The task and the mark travel in the pool's payload, beside the run paths the child has taken.
void run_model_process(const std::string& path_rm, IExchange& exchange, IResults& results,
                       const std::shared_ptr<InterProcessLock>& lock, const NamedArgs&) {
  const ChildContext* child = current_child();
  if (!child) throw RuntimeError("Обработка РМ в процессе без задания расчета");
  const yaml::Node payload = yaml::parse_yaml(child->payload);
  TaskAll task = TaskAll::from_dict(payload.at(MODEL_PROCESS_PAYLOAD_TASK), "задание расчета");
  const std::string mark = payload.at("run_paths").at("mark").as_text();
  make_model_module_in_process(mark, std::move(task))->run_mp_for_rm(text::to_path(path_rm), exchange, results, lock);
}

}  // namespace

void register_model_process_target() { worker_targets::add(MODEL_PROCESS_TARGET, run_model_process); }

}  // namespace velto
