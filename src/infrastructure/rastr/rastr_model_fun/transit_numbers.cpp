/*
 * Creates a model's analysis object when it is missing, runs it, and reads transit numbers from
 * the map it leaves behind.
 */
#include "infrastructure/rastr/rastr_model_fun/transit_numbers.h"

#include <memory>

#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"
#include "infrastructure/rastr/rastr_model_gost.h"

namespace velto::rastr {

void run_network_analysis(RastrModelGOST& rm, bool mark, const std::string& field, const std::string& selection) {
  // The object stays on the model because transit_number reads its results later.
  if (!rm.an) rm.an = std::make_shared<NetworkAnalysis>(rm);
  rm.an->network_analysis(mark, field, selection);
}

std::optional<std::int64_t> transit_number(const RastrModelGOST& rm, std::int64_t ip, std::int64_t iq,
                                           std::int64_t np) {
  if (!rm.an) return std::nullopt;
  const auto it = rm.an->v__num_transit.find(BranchKey{ip, iq, np});
  if (it == rm.an->v__num_transit.end()) return std::nullopt;
  return it->second;
}

}  // namespace velto::rastr
