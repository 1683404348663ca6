#pragma once
// The branch collector of the equipment-selection currents: the currents of the controlled branches
// after every situation, appended to `Save_i` in batches of whole situations (every ROWS_PER_WRITE
// rows and at the model's end), and the three branch tables at the end of the run.

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/table/data_table.h"
#include "domain/calc/option_save_i_/base_save_i.h"
#include "domain/calc/option_save_i_/common_i.h"
#include "domain/calc/option_save_i_/save_i_tables_family.h"

namespace velto {

class VetvSaveI final : public BaseSaveI {
 public:
  // Chooses the controlled branches ("control_max_i", else "all_control") and reads their
  // permissible currents once.
  explicit VetvSaveI(rastr::RastrModelGOST& rm);

  void for_control(rastr::RastrModelGOST& rm, const SaveIArguments& arguments) override;
  void save_result_process(rastr::RastrModelGOST& rm) override;

  // The three tables of the run into the two workbooks; a failing table raises
  // "Ошибка создания таблицы {sheet}: {e}".
  static void save_result_processes(SaveReportsArguments arguments);

  // ALL_SAVE_TABLE.
  static const SaveTableFamily& all_save_table();

  const std::string& selection() const { return setsel_; }

 private:
  // Appends the collected rows and forgets them.
  void store_collected();

  CommonI cache_{"VetvSaveI"};
  std::string setsel_;
  DataTable constants_;  // s_key, i_dop_r, i_dop_r_av
  // The rows of Save_i not yet appended, in its columns. Kept as columns, and each row built in the two
  // reused rows below: a vector per stored row left the heap too fragmented for a fast allocation
  // (Wine's heap, which has no low-fragmentation front end, searched its free lists for minutes).
  DataTable collected_;
  Row read_;        // s_key, i_max, i_zag, i_zag_av of one branch
  Row stored_row_;  // one row of Save_i
  std::unordered_map<std::string, std::pair<Value, Value>> permissible_;  // by s_key
  std::unordered_map<std::string, std::string> names_;                    // by s_key
  std::size_t stored_ = 0;  // rows appended so far
};

namespace save_i_detail {
// The selection of the controlled elements of a table: "control_max_i" when the table has the field
// and it selects something, else "all_control" when that does, else empty (warned).
std::string resolve_setsel(rastr::RastrModelGOST& rm, const std::string& table, const std::string& log_prefix,
                           const std::string& warning);
}  // namespace save_i_detail

}  // namespace velto
