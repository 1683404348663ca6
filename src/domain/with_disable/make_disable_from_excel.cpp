/*
 * Runs the combinations listed in a workbook: the path and sheets come from the panel, the reader
 * passes combinations to a callback one at a time, and those that satisfy the Gost check are
 * calculated. The buffered situation rows are flushed once, after the reader has finished.
 */
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/with_disable/combination_xl.h"
#include "domain/with_disable/gost.h"
#include "domain/with_disable/make_disable.h"
#include "infrastructure/table_DB/srs_changes_collector.h"

namespace velto::contingency {
namespace {

const auto& make_disable_from_excel_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.make_disable_from_excel");
  return log;
}

// A panel that is not a mapping, an absent key and a non-text value all give an empty string,
// which execute() rejects for the path but passes on for the sheets.
std::string stripped_panel_text(const yaml::Node& panel, std::string_view key) {
  const yaml::Node* value = panel.is_mapping() ? panel.find(key) : nullptr;
  return value && value->is_text() ? std::string(text::strip(value->as_text())) : std::string();
}

}  // namespace

void MakeDisableFromExcel::execute(const yaml::Node& data_panel) {
  const std::string path = stripped_panel_text(data_panel, "PATH_XL");
  if (path.empty()) throw ValueError("Путь к Excel-файлу не задан");
  CombinationXL(text::to_path(path), stripped_panel_text(data_panel, "SHEETS")).gen_comb_xl(model_, [&](ManagerCombination& comb) {
    // The check comes before calculate(), so a rejected combination is logged without the model
    // being restored or switched for it.
    if (!Gost::check_combination(model_.rm(), comb)) {
      VLOG_INFO(make_disable_from_excel_logger(), "Сочетание не соответствует ГОСТ: {}", comb.to_string());
      return;
    }
    calculate(comb);
  });
  SRSChangesCollector::flush();
}

}  // namespace velto::contingency
