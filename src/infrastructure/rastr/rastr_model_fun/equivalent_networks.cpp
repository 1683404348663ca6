/*
 * Runs the package's equivalencing on a chosen set of nodes and returns a text report. The chosen
 * nodes are marked through the sel field, the settings row is prepared, and ekv runs between two
 * regime calculations, either of which stops the work with ValueError when it does not balance.
 * The optional comparison is built before the network changes and asked for its result only after
 * the second calculation.
 */
#include "infrastructure/rastr/rastr_model_fun/equivalent_networks.h"

#include <memory>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/comparison_calc_value.h"

namespace velto::rastr {

std::string EquivalentNetworks::equivalence(RastrModel& rm, const std::string& sel_eq, const std::string& sel_test) {
  VLOG_INFO(velto::log::get("velto.infrastructure.rastr.ekv"), "Эквивалентирование сети");
  // Checked first, so a blank selection fails before any mark or setting in the model is touched.
  if (text::strip(sel_eq).empty()) throw ValueError("Не задана выборка узлов для эквивалентирования (sel_eq).");
  std::unique_ptr<ComparisonCalcValues> comparison;
  if (!text::strip(sel_test).empty()) comparison = std::make_unique<ComparisonCalcValues>(rm, sel_test, "I,U");

  RastrTable nodes = rm.tb->node();
  if (text::strip(sel_eq) != "sel") {
    // Old marks are cleared first; otherwise nodes marked earlier would be equivalenced along with
    // those of sel_eq.
    nodes.calc_sel("", "sel", Value{std::int64_t{0}});
    nodes.calc_sel(sel_eq, "sel", Value{std::int64_t{1}});
  } else {
    nodes.select("sel");
  }
  std::string report = fmt::format("Количество узлов для эквивалентирования: {}. \n", nodes.count());

  RastrTable settings = (*rm.tb)("com_ekviv");
  // The write below addresses row 0, which must exist.
  if (settings.size() == 0) settings.set_size(1);  // a model saved without its settings row
  settings.cols()("met_ekv").set_z(0, Value{std::int64_t{1}});
  if (!rm.rgm("До эквивалентирования")) throw ValueError("Режим не сбалансирован до эквивалентирования.");
  rm.rastr->ekv("");
  if (!rm.rgm("После эквивалентирования")) throw ValueError("Режим не сбалансирован после эквивалентирования.");
  if (comparison) report += comparison->check(rm);
  return report;
}

}  // namespace velto::rastr
