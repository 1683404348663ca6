#include "application/options/calc/breach_storage_child.h"

#include "core/log/log.h"
#include "domain/with_disable/violations/breach.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "vocabulary/counter_id/counter_id.h"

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
  const Row ids{Value{CounterID::get_id("rm_id")}, Value{CounterID::get_id("comb_id")},
                Value{CounterID::get_id("action_id")}};
  for (const auto& [name, violation] : breach.violations()) {
    if (!violation->exist || !violation->violation) continue;
    const DataTable& frame = *violation->violation;
    std::vector<std::string> columns;
    for (const auto& key : frame.keys()) columns.push_back(key.name());
    columns.insert(columns.end(), {"rm_id", "comb_id", "action_id"});
    Rows rows(frame.row_count());
    for (Row& row : rows) row.reserve(columns.size());
    // Column by column: each column is resolved once, not once per cell.
    for (std::size_t c = 0; c < frame.column_count(); ++c) {
      const Column& column = frame.column(c);
      for (std::size_t r = 0; r < rows.size(); ++r) rows[r].push_back(column[r]);
    }
    for (Row& row : rows) row.insert(row.end(), ids.begin(), ids.end());
    collection_.add_rows(name, columns, std::move(rows));
  }
}

void BreachStorageChildProcess::save_result_process(rastr::RastrModelGOST&) {
  if (collection_.tables().empty()) {
    VLOG_INFO(breach_storage_child_logger(), "Отклонения параметров режима от допустимых значений не выявлено.");
    return;
  }
  collection_.save_to_sql();
}

}  // namespace velto
