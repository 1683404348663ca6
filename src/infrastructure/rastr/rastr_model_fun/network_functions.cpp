/*
 * Connects the network operations to the shared ModelFunctions object, from which the commands
 * call them. Each slot gets a capture-free lambda that forwards its arguments, so installing again
 * just assigns the same behaviour. Two slots do more than forward: the analysis chooses where its
 * object lives, and the shunt slot runs two steps on one builder.
 */
#include "infrastructure/rastr/rastr_model_fun/network_functions.h"

#include <memory>

#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_fun/auto_shunt.h"
#include "infrastructure/rastr/rastr_model_fun/convert_node_to_bus.h"
#include "infrastructure/rastr/rastr_model_fun/equivalent_networks.h"
#include "infrastructure/rastr/rastr_model_fun/loading_sections.h"
#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"
#include "infrastructure/rastr/rastr_model_fun/switch_add.h"
#include "infrastructure/rastr/rastr_model_gost.h"

namespace velto::rastr {

void install_network_functions() {
  ModelFunctions& f = model_functions();
  f.loading_section = [](RastrModel& rm, const ParameterDict& parameters) { return loading_section(rm, parameters); };
  // A node selection also marks the elements to switch off among its nodes.
  f.network_analysis = [](RastrModel& rm, const std::string& selection) {
    const bool mark = !selection.empty();
    if (auto* gost = dynamic_cast<RastrModelGOST*>(&rm)) {
      // For this model type the analysis object is created once and stays with the model, so its
      // transit numbers remain available after the call.
      if (!gost->an) gost->an = std::make_shared<NetworkAnalysis>(*gost);
      gost->an->network_analysis(mark, "disable", selection);
      return;
    }
    // Here the object is temporary; what lasts is what it wrote to the model tables.
    NetworkAnalysis(rm).network_analysis(mark, "disable", selection);
  };
  f.equivalence = [](RastrModel& rm, const std::string& sel_eq, const std::string& sel_test) {
    return EquivalentNetworks::equivalence(rm, sel_eq, sel_test);
  };
  f.shunt_switching = [](RastrModel& rm, const std::string& selection, bool all_devices) {
    BuilderKU builder;
    // The flag is passed inverted. Both calls need the same builder, since switching takes no
    // arguments and works from what this call left in it.
    builder.auto_shunt_rec(rm, selection, !all_devices);
    return builder.switching();
  };
  f.switch_add = [](RastrModel& rm, const ParameterDict& parameters) { return switch_add(rm, parameters); };
  f.convert_node_to_bus = [](RastrModel& rm, std::int64_t node,
                             const std::vector<std::pair<std::int64_t, std::string>>& buses,
                             std::optional<std::int64_t> groupid) {
    return convert_node_to_bus(rm, node, buses, groupid);
  };
}

}  // namespace velto::rastr
