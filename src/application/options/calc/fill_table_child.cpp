#include "application/options/calc/fill_table_child.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/calc/tables_cd/fill/fill_tables_registry.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/table_DB/name_table_cd.h"
#include "infrastructure/table_DB/wide_table_parts.h"
#include "vocabulary/counter_id/code_srs.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {
namespace {

// Cells of a table's situations held before they are stored: no more than the rows the other stores
// hold, so that this store does not set the process's peak.
constexpr std::size_t kCellsPerWrite = ROWS_PER_WRITE;

const auto& fill_table_child_logger() {
  static const auto log = velto::log::get("velto.application.options.fill_table");
  return log;
}

std::string fill_table_child_text(const std::map<std::string, Value>& info, const std::string& key) {
  const auto found = info.find(key);
  if (found == info.end()) throw KeyError(key);
  return is_empty(found->second) ? std::string() : as_text(found->second);
}

}  // namespace

ManagementFillTableChildProcess::ManagementFillTableChildProcess(ChildProcessOptionKwargs kwargs)
    : NamedOption(std::move(kwargs)) {
  // A switched-off panel gathers nothing, so it does not read the model either.
  if (!panel_enabled() || !this->kwargs().KEY_RM) return;
  rastr::RastrModelGOST& rm = *this->kwargs().KEY_RM;
  for (const std::string& tag : tags_to_gather(*data_panel()))
    fill_tables_.emplace_back(tag, FILL_TABLES_CD_FROM_RM().at(tag)(rm, std::nullopt));
}

ManagementFillTableChildProcess::~ManagementFillTableChildProcess() = default;

void ManagementFillTableChildProcess::for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) {
  if (ctx.combinations_info.empty()) throw ValueError("Не передана информация о СРС");
  const std::string type_srs = fill_table_child_text(ctx.combinations_info, "Тип СРС");
  const std::string name_srs = fill_table_child_text(ctx.combinations_info, "Наименование СРС");
  // A regime that did not converge has no values to show, whatever other model the option was given.
  if (!ctx.KEY_RM_RGM.value_or(false)) return;
  const std::string srs_id = CodeSRS::get_code(rm.nm().code_model, CounterID::get_id("comb_id"),
                                               CounterID::get_id("action_id"), CounterID::get_id("rm_id"));
  for (auto& [tag, fill] : fill_tables_) {
    fill->add_data(rm, srs_id, name_srs, type_srs);
    if (fill->situation_cells() >= kCellsPerWrite) store_rows(tag, *fill);
  }
}

void ManagementFillTableChildProcess::store_rows(const std::string& tag, FillTableCommonFromRM& fill) {
  static const std::vector<std::string> index_label(NAMES_INDEX.begin(), NAMES_INDEX.end());
  // The first write makes the table anew, the later ones add the situations that came since.
  const bool first = std::find(stored_tags_.begin(), stored_tags_.end(), tag) == stored_tags_.end();
  wide_table_parts::write(NameTableInDBForCD::get(CounterID::get_id("rm_id"), tag), fill.take_rows_to_store(),
                          index_label, first);
  if (first) stored_tags_.push_back(tag);
}

void ManagementFillTableChildProcess::save_result_process(rastr::RastrModelGOST&) {
  const std::int64_t rm_id = CounterID::get_id("rm_id");
  for (const auto& [tag, fill] : fill_tables_) {
    if (!*fill) continue;
    if (!fill->has_situations()) {
      VLOG_INFO(fill_table_child_logger(), "Данные для таблицы {} для РМ id={} отсутствуют", tag, rm_id);
      continue;
    }
    if (fill->situation_cells() > 0 || std::find(stored_tags_.begin(), stored_tags_.end(), tag) == stored_tags_.end())
      store_rows(tag, *fill);
  }
}

}  // namespace velto
