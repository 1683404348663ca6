/*
 * Produces the two parts of the power balance, each behind its own panel switch. Before the models
 * run, FROM_SIPR loads the coefficient, temperature and SIPR data and writes the balance files.
 * After all models, FROM_RM folds the rows gathered from them and adds a sheet to the workbook.
 * The parts are independent, but both use the same workbook path.
 */
#include "application/go_tasks/tasks/result_bm_task.h"

#include "application/go_tasks/tasks/panel_text.h"
#include "application/panel_data/panel_data.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/calc/bm/balance_power_rm_collector.h"
#include "domain/calc/bm/balance_power_writer.h"
#include "domain/calc/bm/bm_balance_run.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "vocabulary/constants/panels/keys_calc_options.h"

namespace velto {
namespace {

const auto& result_bm_task_logger() {
  static const auto log = log::get("velto.application.go_tasks.result_bm");
  return log;
}

}  // namespace

bool bm_from_sipr(const DataPanel& panel) { return switch_of(panel, KeyPanelBM::FROM_SIPR); }
bool bm_from_rm(const DataPanel& panel) { return switch_of(panel, KeyPanelBM::FROM_RM); }

void ResultBM::prepare_before_processes() {
  const DataPanel& panel = data_panel();
  // Clears what an earlier run gathered, so its rows cannot mix into this one. It must stay above
  // the early return, because FROM_RM can be on while FROM_SIPR is off.
  if (bm_from_rm(panel)) bm::clear_balance_power_rm();
  if (!bm_from_sipr(panel)) {
    VLOG_DEBUG(result_bm_task_logger(), "БМ: FROM_SIPR выключен, таблица не строится");
    return;
  }
  // panel_text rather than stored_text, so a coefficient or temperature stored as a number is kept
  // instead of reading as empty.
  const bm::BmPanelChoice choice{panel_text(panel, enum_name(KeyPanelBM::OES)),
                                 panel_text(panel, enum_name(KeyPanelBM::COEFF_TEMP)),
                                 panel_text(panel, enum_name(KeyPanelBM::COEFF_AND_TEMP)),
                                 panel_text(panel, enum_name(KeyPanelBM::BALANCE_POWER_SIPR))};
  VLOG_INFO(result_bm_task_logger(), "БМ: ОЭС «{}», коэффициенты «{}», температуры «{}», СИПР «{}»", choice.oes, choice.coeff_temp,
            choice.coeff_and_temp, choice.balance_power_sipr);
  panel_data::PowerCoefficientsData coefficients;
  panel_data::CoeffAndTempData coeff_and_temp;
  panel_data::BalancePowerSiprData sipr;
  // All three loads finish before anything is written, so a failed load leaves the output files
  // untouched by this step.
  try {
    coefficients = panel_data::load_power_coefficients();
    coeff_and_temp = panel_data::load_coeff_and_temp();
    sipr = panel_data::load_balance_power_sipr();
  } catch (const std::exception& error) {
    VLOG_ERROR(result_bm_task_logger(), "БМ: ошибка загрузки файлов: {}\n{}", error.what(), format_traceback(error));
    // Logged here for the traceback, then passed on: the table cannot be built from partial data.
    throw;
  }
  const bm::BmRunFiles files{PATHS_WORK.get_path_save_resalt(bm::BALANCE_POWER_FILE),
                             PATHS_WORK.get_path_data(bm::BM_RESULT_JSON_FILE),
                             grid::network_data_folder() / "data_co" / text::to_path(grid::BALANCE_POWER_SIPR_FILE)};
  bm::write_sipr_balance(choice, coefficients, coeff_and_temp, sipr, files);
}

void ResultBM::_loc_end_all_process(const DataPanel& panel) {
  if (!bm_from_rm(panel)) return;
  const std::optional<bm::RmSheetRows> sheet = bm::fold_balance_power_rm();
  // Without a folded result there is nothing to add, and the workbook is not touched.
  if (!sheet) return;
  // The same name as the first path in the files given to write_sipr_balance.
  const auto path = PATHS_WORK.get_path_save_resalt(bm::BALANCE_POWER_FILE);
  bm::add_balance_power_rm_sheet(path, sheet->year_columns, sheet->rows);
  VLOG_INFO(result_bm_task_logger(), "Лист «Баланс мощности РМ» создан: {}", text::path_text(path));
}

}  // namespace velto
