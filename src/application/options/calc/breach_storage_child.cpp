/*
 * Gathers the violation rows of the calculated regimes of a model and writes them to the work
 * database. Each control call adds the rows of one regime and lets the collection save itself when
 * it is full. The closing call writes what is left, so it must come after the last regime or the
 * remaining rows would be lost.
 */
#include "application/options/calc/breach_storage_child.h"

#include "core/log/log.h"
#include "domain/with_disable/violations/breach.h"
#include "domain/with_disable/violations/breach_rows.h"
#include "infrastructure/config/work/path_manager_work.h"

namespace velto {
namespace {

const auto& breach_storage_child_logger() {
  static const auto log = velto::log::get("velto.application.options.breach_storage");
  return log;
}

}  // namespace

void BreachStorageChildProcess::for_control(rastr::RastrModelGOST&, const ChildProcessControlContext& ctx) {
  ctx.validate();
  if (ctx.KEY_BREACH->exist()) save_data_active(*ctx.KEY_BREACH);
}

BreachStorageChildProcess::BreachStorageChildProcess(ChildProcessOptionKwargs kwargs)
    : NamedOption(std::move(kwargs)), collection_(PATHS_WORK.path_db) {}

void BreachStorageChildProcess::save_data_active(const Breach& breach) {
  add_breach_rows(breach, collection_);
  // Raised but never lowered, so a single regime with a violation is enough to keep the message
  // about no deviations out of the log at the end.
  if (breach.has_violation()) violation_found_ = true;
  collection_.save_when_full();
}

void BreachStorageChildProcess::save_result_process(rastr::RastrModelGOST&) {
  if (!violation_found_)
    VLOG_INFO(breach_storage_child_logger(), "Отклонения параметров режима от допустимых значений не выявлено.");
  // The loadings are stored for the tables even when none of them is over its limit.
  if (!collection_.tables().empty()) collection_.save_to_sql();
}

}  // namespace velto
