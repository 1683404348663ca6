#include "application/go_tasks/tasks/brm_task.h"

#include "application/go_tasks/tasks/brm_panel_values.h"
#include "domain/calc/brm/balance_q.h"
#include "domain/calc/brm/range_u.h"
#include "domain/explanatory_notes/core/table_name_pattern.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

// The title of a table: its pattern with the bracketed number written as the number itself.
std::string table_title(const std::string& pattern) {
  const NameTablePattern parsed(pattern);
  return parsed.replace_num(std::to_string(parsed.start_num_table()));
}

}  // namespace

bool GoBRM::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const std::string selection = brm_panel::required_text(data_panel(), KeyPanelBRM::SELECTION);
  // The balance and the voltages are those of a solved regime: a model saved without one holds flat
  // voltages and no flows. Calculating a regime already solved changes nothing.
  if (!rm.rgm("БРМ"))
    CalcMessagesCollector::add(CATEGORY_WARNING, NAME,
                               "Модель «" + rm.nm().name + "»: режим не рассчитывается, баланс реактивной мощности и уровни "
                               "напряжения взяты из режима, сохранённого в модели, который не является решением");
  brm::BalanceQ::save_to_db(rm, selection);
  brm::RangeU::save_to_db(rm, selection);
  return true;
}

void GoBRM::_loc_end_all_process(const DataPanel& data_panel) {
  const std::filesystem::path path = PATHS_WORK.get_path_save_resalt(std::string(WORKBOOK_NAME));
  const bool split = brm_panel::split_by_year(data_panel);
  const std::string balance_title = table_title(brm_panel::required_text(data_panel, KeyPanelBRM::TABLE_NAME_BALANCE));
  const std::string voltage_title = table_title(brm_panel::required_text(data_panel, KeyPanelBRM::TABLE_NAME_VOLTAGE));
  brm::BalanceQ::save_to_xl(path, balance_title, split);
  brm::RangeU::save_to_xl(path, voltage_title, split);
}

}  // namespace velto
