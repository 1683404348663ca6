/*
 * Carries a balance calculation from chosen names to a saved workbook and a JSON result. The names
 * are resolved to entries, the entries give the balance rows and explanatory texts, and these go
 * into the workbook; the result is then completed with the choices and saved as JSON. A failed
 * lookup, calculation or workbook write ends the run with an exception, while a failed JSON write
 * is logged and the result is still returned.
 */
#include "domain/calc/bm/bm_balance_run.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/calc/bm/balance_power_writer.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& bm_balance_run_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.bm_balance_run");
  return instance;
}

// Compares names exactly and gives the first match, so a later duplicate is not reached. The
// reference points into items and is good only as long as that list lives.
template <class Item>
const Item& find_by_name(const std::vector<Item>& items, const std::string& name, const char* description) {
  for (const Item& item : items)
    if (item.name == name) return item;
  std::vector<std::string> shown;
  // The message lists at most ten names: with twelve items it shows ten and adds "...", with
  // exactly ten it adds nothing, and an empty list shows "[]".
  for (std::size_t i = 0; i < std::min<std::size_t>(10, items.size()); ++i) shown.push_back("'" + items[i].name + "'");
  const std::string more = items.size() > 10 ? "..." : "";
  throw ValueError("Не найден элемент «" + name + "» в " + description + ". Доступные: [" + text::join(shown, ", ") +
                   "]" + more);
}

std::string count_present(const std::vector<MaybeNumber>& values) {
  return std::to_string(std::count_if(values.begin(), values.end(), [](const MaybeNumber& v) { return v.has_value(); }));
}

}  // namespace

BmCalculationResult write_sipr_balance(const BmPanelChoice& choice, const PowerCoefficientsData& coefficients,
                                       const CoeffAndTempData& coeff_and_temp, const BalancePowerSiprData& sipr,
                                       const BmRunFiles& files) {
  // Declared before the try because the steps after it use them.
  CoeffDataBlock block;
  CoeffAndTempEntry ct_entry;
  BalancePowerEntry bp_entry;
  try {
    // Each match is copied into its local within the same statement, so the copy is complete
    // before any temporary list in that statement is destroyed.
    block = find_by_name(coefficients.get_entries_for_oes(choice.oes), choice.coeff_temp, "коэффициенты зависимости");
    ct_entry = find_by_name(coeff_and_temp.get_entries_for_oes(choice.oes), choice.coeff_and_temp,
                            "значения коэффициентов и температур");
    bp_entry = find_by_name(sipr.entries, choice.balance_power_sipr, "балансовые показатели СИПР");
  } catch (const std::exception& error) {
    bm_balance_run_logger()->error("БМ: не найден элемент по имени: {}", error.what());
    // A bare throw passes on the same exception with its own type, so the caller sees what it
    // would have seen without the logging.
    throw;
  }
  bm_balance_run_logger()->info("БМ: блок коэффициентов «{}» ({} диапазонов), строка температур «{}», запись СИПР «{}»", block.name,
                 block.ranges.size(), ct_entry.name, bp_entry.name);
  // Shows how many maximum values are present out of all, for example 5 of 7, which helps to
  // explain gaps in the calculated rows.
  bm_balance_run_logger()->info("БМ: запись СИПР «{}» — значений макс. потребления МВт: {} из {}", bp_entry.name,
                 count_present(bp_entry.max_power_consumption), bp_entry.max_power_consumption.size());
  BmCalculationResult result;
  try {
    result.rows = calculate_balance_power(block, ct_entry, bp_entry);
  } catch (const std::exception& error) {
    bm_balance_run_logger()->error("БМ: ошибка расчёта (температуры/коэффициенты): {}\n{}", error.what(), format_traceback(error));
    throw;
  }
  result.coeff_summary = coeff_summary(block, ct_entry);
  result.chain_descriptions = get_chain_descriptions(ct_entry);
  BalancePowerWorkbook content;
  content.year_columns = sipr.year_columns;
  // Copied, not moved, because result is still needed for the JSON and the return value.
  content.rows = result.rows;
  content.bp_name = bp_entry.name;
  content.coeff_summary = result.coeff_summary;
  content.chain_descriptions = result.chain_descriptions;
  content.energy_consumption = bp_entry.energy_consumption;
  // The entry goes along with the source path because the writer rebuilds the SIPR data sheet from
  // it when the file is absent or cannot be copied.
  content.sipr_entry = bp_entry;
  content.sipr_source_path = files.sipr_source;
  // Exceptions are not caught here, so this run gets to the JSON only after its workbook has been
  // saved.
  write_balance_power_xlsx(files.workbook, content);
  bm_balance_run_logger()->info("Таблица «Баланс мощности» создана: {}", text::path_text(files.workbook));

  // These fields must be set before write_bm_result, which saves result as it stands at that
  // moment.
  result.oes_name = choice.oes;
  result.coeff_name = choice.coeff_temp;
  result.coeff_and_temp_name = choice.coeff_and_temp;
  result.balance_power_sipr_name = choice.balance_power_sipr;
  result.year_columns = sipr.year_columns;
  result.bp_entry = bp_entry;
  try {
    write_bm_result(files.result_json, result);
    bm_balance_run_logger()->info("БМ: JSON с результатом расчёта сохранён: {}", text::path_text(files.result_json));
  } catch (const std::exception& error) {
    // The workbook is already on disk by now, so the error is logged and not passed on.
    bm_balance_run_logger()->error("БМ: не удалось сохранить JSON с результатом расчёта: {}\n{}", error.what(),
                    format_traceback(error));
  }
  return result;
}

}  // namespace velto::bm
