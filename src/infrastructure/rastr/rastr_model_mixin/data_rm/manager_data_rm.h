#pragma once
// The two per-model managers of stores: ManagerDataRM (the element stores, the model's `dt`) and
// ManagerDataForRecoveryRM (the recovery stores, `dt_recovery`), each with one store per table of
// its registry, made empty with the model and filled once from the loaded, prepared model.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"
#include "core/table/table_sort.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/data_elements_rm.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/data_recovery_rm.h"

namespace velto::rastr {

class BaseManagerDataRM {
 public:
  BaseManagerDataRM(RastrModel& rm, std::string name, const std::vector<StoreFactory>& registry);
  virtual ~BaseManagerDataRM() = default;
  BaseManagerDataRM(const BaseManagerDataRM&) = delete;
  BaseManagerDataRM& operator=(const BaseManagerDataRM&) = delete;

  RastrModel* rm;
  std::string name;
  std::vector<std::unique_ptr<RootBaseDataRM>> data;  // in registry order

  // The store of a table; KeyError "Нет сохраняемых данных таблицы {name}" for another table.
  RootBaseDataRM& operator()(std::string_view table_name) const;
  // Reads every store from the loaded model, in registry order.
  void save_date_tables();
};

class ManagerDataRM : public BaseManagerDataRM {
 public:
  explicit ManagerDataRM(RastrModel& rm);

  DataNodeRM& node() const { return static_cast<DataNodeRM&>((*this)("node")); }
  DataVetvRM& vetv() const { return static_cast<DataVetvRM&>((*this)("vetv")); }
  DataGeneratorRM& gen() const { return static_cast<DataGeneratorRM&>((*this)("Generator")); }
  // The element store of a table (node, vetv, Generator).
  BaseDataRM& store(std::string_view table_name) const { return static_cast<BaseDataRM&>((*this)(table_name)); }

  // Sorts a branch frame (with ip and iq) by type, start and end nominal voltage from the highest,
  // then dname alphabetically (every key but the last descending); the helper columns ip_unom and
  // iq_unom are added for the sort and removed. The frame is sorted in place and returned.
  DataTable& df_sorting_vetv(DataTable& frame,
                             const std::vector<std::string>& sort_by = {"tip", "ip_unom", "iq_unom", "dname"}) const;
};

class ManagerDataForRecoveryRM : public BaseManagerDataRM {
 public:
  explicit ManagerDataForRecoveryRM(RastrModel& rm);

  BaseDataForRecoveryRM& node() const { return store("node"); }
  BaseDataForRecoveryRM& vetv() const { return store("vetv"); }
  BaseDataForRecoveryRM& gen() const { return store("Generator"); }
  BaseDataForRecoveryRM& store(std::string_view table_name) const {
    return static_cast<BaseDataForRecoveryRM&>((*this)(table_name));
  }

  // States only (true), or states with loads, generation and ratios: the manager's own setting once
  // set, else the process-wide default.
  bool restore_only_state() const { return restore_only_state_.value_or(default_restore_only_state()); }
  // Writes the saved values of every store back, in registry order.
  void recover_date_tables();
  // Switches this manager to full restore when the text names loads, generation or ratios.
  void test_not_only_sta(std::string_view txt);

  // The process-wide default: true when the process starts; a static-stability model switches it
  // to false for the rest of the process.
  static bool default_restore_only_state();
  static void set_default_restore_only_state(bool only_state);

 private:
  std::optional<bool> restore_only_state_;
};

}  // namespace velto::rastr
