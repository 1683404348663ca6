/*
 * Builds a fault node from its raw fields and turns its stored fault results into total currents
 * and label texts for the graphics. The currents are read from all_asymmetry, which starts empty,
 * so the totals are 0 and the branch lists empty until that map is filled. Node labels and branch
 * labels both go through currents_text, which keeps their format the same.
 */
#include "domain/tkz/node_kz.h"

#include <cmath>

#include <fmt/format.h>

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/tkz/asymmetry.h"
#include "domain/tkz/time_disconnects.h"

namespace velto::tkz {
namespace {

// A value of blanks counts as missing, so ny 15 with two blank names gives "Узел КЗ 15".
std::string node_name(std::int64_t ny, const std::string& name, const std::string& dname) {
  if (auto d = text::strip(dname); !d.empty()) return std::string(d);
  if (auto n = text::strip(name); !n.empty()) return std::string(n);
  return "Узел КЗ " + std::to_string(ny);
}

}  // namespace

NodeKZ::NodeKZ(std::int64_t ny_, double vras1_, double vras1L_, double delta1_, const std::string& name_,
               const std::string& dname_, double uhom_, std::int64_t na_, std::int64_t npa_, std::int64_t nga_,
               double T_kz)
    : ny(ny_),
      uhom(uhom_),
      vras1(vras1_),
      vras1L(vras1L_),
      delta1(delta1_),
      name(node_name(ny_, name_, dname_)),
      na(na_),
      npa(npa_),
      nga(nga_),
      time_kz(T_kz != 0 ? T_kz : time_disconnects(uhom_)) {}

// Defined here because the header just forward-declares PhaseKZ, and destroying the unique_ptr
// values of all_asymmetry needs the complete type.
NodeKZ::~NodeKZ() = default;

bool NodeKZ::has_1f_kz() const { return uhom > VOLTAGE_THRESHOLD_1F_KZ; }

double NodeKZ::get_sum_tkz(KZType kind) const {
  const auto it = all_asymmetry.find(kind);
  return it == all_asymmetry.end() ? 0.0 : it->second->tkz_sum();
}

std::string NodeKZ::currents_text(double three_phase, double one_phase) const {
  const std::string one = has_1f_kz() ? fmt::format("{:.1f}", std::abs(one_phase)) : "-";
  return fmt::format("{:.1f}", std::abs(three_phase)) + "/" + one;
}

std::string NodeKZ::get_tkz_node_for_graphics() const {
  return currents_text(get_sum_tkz(KZType::THREE_PHASE), get_sum_tkz(KZType::ONE_PHASE));
}

std::pair<std::vector<BranchGraphicsText>, std::vector<BranchGraphicsText>> NodeKZ::get_tkz_vetv_for_graphics() const {
  std::pair<std::vector<BranchGraphicsText>, std::vector<BranchGraphicsText>> out;
  const auto three = all_asymmetry.find(KZType::THREE_PHASE);
  if (three == all_asymmetry.end()) return out;
  const auto one = all_asymmetry.find(KZType::ONE_PHASE);
  // Branches are matched by key; one missing from the one-phase result counts as 0.0, which a node
  // above the threshold shows as "0.0", not "-".
  auto one_phase_ia = [&](const BranchKey& key) {
    if (one == all_asymmetry.end()) return 0.0;
    for (const auto& b : one->second->branches)
      if (b.key() == key) return std::abs(b.currents.ia);
    return 0.0;
  };
  for (const auto& b : three->second->branches) {
    BranchGraphicsText item{b.ip, b.iq, b.np, currents_text(std::abs(b.currents.ia), one_phase_ia(b.key()))};
    (b.ip == ny ? out.first : out.second).push_back(std::move(item));
  }
  return out;
}

std::string NodeKZ::to_string() const {
  return fmt::format("Узел КЗ {} [ny: {}; u: {}]", name, ny, text::float_repr(uhom));
}

}  // namespace velto::tkz
