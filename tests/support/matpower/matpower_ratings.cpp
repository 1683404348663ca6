#include "support/matpower/matpower_ratings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/api/i_table.h"

namespace velto::test {

void apply_matpower_ratings(engine::ITables& tables, const MatpowerCase& c, const engine::Network& network) {
  std::map<std::int64_t, double> kv;
  for (const auto& node : network.nodes) kv[node.number] = node.nominal_kv;
  Rows rows;
  rows.reserve(network.branches.size());
  for (std::size_t k = 0; k < network.branches.size(); ++k) {
    const auto& br = network.branches[k];
    // The engine reports a transformer's current at its start, so its permissible current is taken at
    // the start's voltage; a line's ends share one voltage.
    const double unom = br.is_transformer() ? kv.at(br.from) : std::min(kv.at(br.from), kv.at(br.to));
    const double rate = c.branch[k][mp::RATE_A];
    const double current = unom > 0 ? 1000.0 * rate / (std::sqrt(3.0) * unom) : 0.0;
    rows.push_back({Value{static_cast<std::int64_t>(br.from)}, Value{static_cast<std::int64_t>(br.to)},
                    Value{static_cast<std::int64_t>(br.parallel)}, Value{current}, Value{current},
                    Value{std::int64_t{1}}, Value{std::int64_t{1}}});
  }
  tables.item("vetv")->read_safe_array(engine::LoadMode::Update, "ip,iq,np,i_dop,i_dop_av,control,disable", rows);
}

}  // namespace velto::test
