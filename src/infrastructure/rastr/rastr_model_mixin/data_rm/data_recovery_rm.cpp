/*
 * Takes snapshots of the columns a combination may change and writes them back afterwards.
 * save_date must run before load_data; each save replaces the shared row sets with new ones, and a
 * restore hands the same sets to the table without copying the rows here.
 */
#include "infrastructure/rastr/rastr_model_mixin/data_rm/data_recovery_rm.h"

#include "core/log/log.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {

void BaseDataForRecoveryRM::save_date() {
  RastrTable table = (*rm->tb)(name);
  data_save_sta = std::make_shared<const Rows>(table.get_array(data_columns_sta, std::string()));
  data_save = std::make_shared<const Rows>(table.get_array(data_columns, std::string()));
  if (!data_columns_regime.empty())
    data_save_regime = std::make_shared<const Rows>(table.get_array(data_columns_regime, std::string()));
}

void BaseDataForRecoveryRM::load_data(bool restore_only_state) {
  const std::shared_ptr<const Rows>& rows = restore_only_state ? data_save_sta : data_save;
  const std::string& columns = restore_only_state ? data_columns_sta : data_columns;
  // Leaving here also skips the regime columns, so a table without saved rows is not touched at
  // all.
  if (!rows || rows->empty()) {
    VLOG_WARN(velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.data_rm"),
              "Данные для восстановления таблицы {} отсутствуют ({}).", name, columns);
    return;
  }
  RastrTable table = (*rm->tb)(name);
  table.set_kept_array(columns, rows, 2);
  // The regime does not depend on the chosen mode; only tables that name regime columns have such
  // rows.
  if (data_save_regime && !data_save_regime->empty()) table.set_kept_array(data_columns_regime, data_save_regime, 2);
}

const std::vector<StoreFactory>& all_save_data_for_recovery_rm() {
  static const std::vector<StoreFactory> stores{
      store_factory<DataNodeForRecoveryRM>(),
      store_factory<DataVetvForRecoveryRM>(),
      store_factory<DataGeneratorForRecoveryRM>(),
  };
  return stores;
}

}  // namespace velto::rastr
