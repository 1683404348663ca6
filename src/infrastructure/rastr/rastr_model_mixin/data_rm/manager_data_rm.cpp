/*
 * Builds the stores of a registry, finds them by table name and runs them in registry order, for
 * reading the model as well as for writing it back. The branch sort borrows nominal voltages from
 * the node store, so it needs the tables saved first. The restore mode comes from the manager's
 * own setting, or else from one flag shared by the whole process.
 */
#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"

#include <array>
#include <atomic>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"

namespace velto::rastr {
namespace {

const auto& manager_data_rm_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.data_rm");
  return log;
}

// The flag is a function-local static, so it is ready at its first use from anywhere, and atomic,
// so threads may read and set it at the same time.
std::atomic<bool>& process_restore_only_state() {
  static std::atomic<bool> only_state{true};
  return only_state;
}

// Words of an action text that mean more than states changed.
constexpr std::array<std::string_view, 10> NOT_ONLY_STATE_WORDS{"нагрузки", "генерации", "ktr", "pn", "qn",
                                                                "pg",       "qg",        "vzd", "bsh", "P"};

}  // namespace

// Each store receives this manager while it is still being constructed, so a store's constructor
// may keep the address but must not look up other stores yet.
BaseManagerDataRM::BaseManagerDataRM(RastrModel& rm, std::string name, const std::vector<StoreFactory>& registry)
    : rm(&rm), name(std::move(name)) {
  for (const StoreFactory& make : registry) data.push_back(make(rm, *this));
}

RootBaseDataRM& BaseManagerDataRM::operator()(std::string_view table_name) const {
  for (const auto& store : data)
    if (store->name == table_name) return *store;
  throw KeyError("Нет сохраняемых данных таблицы " + std::string(table_name));
}

void BaseManagerDataRM::save_date_tables() {
  std::vector<std::string> names;
  for (const auto& store : data) names.push_back(store->name);
  VLOG_INFO(manager_data_rm_logger(), "{} Таблицы: {}", name, text::join(names, ", "));
  for (const auto& store : data) store->save_date();
}

ManagerDataRM::ManagerDataRM(RastrModel& rm) : BaseManagerDataRM(rm, "Сохранение данных из РМ.", all_save_data_rm()) {}

DataTable& ManagerDataRM::df_sorting_vetv(DataTable& frame, const std::vector<std::string>& sort_by) const {
  const DataNodeRM& nodes = node();
  // An empty or unknown node number gives an empty voltage instead of an error, so the row stays
  // in the frame.
  auto unom_of = [&nodes](const Value& ny) -> Value {
    if (is_empty(ny)) return Value{};
    const auto found = nodes.ny_unom.find(as_int(ny));
    return found == nodes.ny_unom.end() ? Value{} : Value{found->second};
  };
  std::vector<Value> ip_unom;
  std::vector<Value> iq_unom;
  for (std::size_t row = 0; row < frame.row_count(); ++row) {
    ip_unom.push_back(unom_of(frame.at(row, ColumnKey("ip"))));
    iq_unom.push_back(unom_of(frame.at(row, ColumnKey("iq"))));
  }
  frame.add_column(ColumnKey("ip_unom"), velto::Column::from_values(ip_unom));
  frame.add_column(ColumnKey("iq_unom"), velto::Column::from_values(iq_unom));
  std::vector<SortKey> keys;
  // The flag is true for the last key alone, which makes it the ascending one: with the default
  // four keys, tip and both voltages descend and dname ascends. A single key is therefore sorted
  // ascending.
  for (std::size_t i = 0; i < sort_by.size(); ++i) keys.emplace_back(ColumnKey(sort_by[i]), i + 1 == sort_by.size());
  frame = sort_rows(frame, keys);
  // The helper columns can go only after the sort, which names them among its keys.
  frame.remove_columns({ColumnKey("ip_unom"), ColumnKey("iq_unom")});
  return frame;
}

ManagerDataForRecoveryRM::ManagerDataForRecoveryRM(RastrModel& rm)
    : BaseManagerDataRM(rm, "Сохранение данных из РМ для восстановления.", all_save_data_for_recovery_rm()) {}

bool ManagerDataForRecoveryRM::default_restore_only_state() { return process_restore_only_state().load(); }

void ManagerDataForRecoveryRM::set_default_restore_only_state(bool only_state) {
  process_restore_only_state().store(only_state);
}

// The mode is read once before the loop, so a change of the process default by another thread
// cannot leave the tables restored in different modes.
void ManagerDataForRecoveryRM::recover_date_tables() {
  const bool only_state = restore_only_state();
  for (const auto& store : data) static_cast<BaseDataForRecoveryRM&>(*store).load_data(only_state);
  VLOG_INFO(manager_data_rm_logger(), "{}", only_state ? "Состояние элементов сети восстановлено."
                                       : "Состояние элементов сети и параметров восстановлено.");
}

// Words are matched as case-sensitive substrings, and one match is enough: "ktr=1.05" switches to
// the full restore. A text without a match leaves the setting as it was, so an earlier switch to
// full restore stays in force.
void ManagerDataForRecoveryRM::test_not_only_sta(std::string_view txt) {
  for (std::string_view word : NOT_ONLY_STATE_WORDS)
    if (txt.find(word) != std::string_view::npos) {
      restore_only_state_ = false;
      return;
    }
}

}  // namespace velto::rastr
