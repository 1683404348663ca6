#include "engine/short_circuit/branch_current_columns.h"

#include "engine/calc/column_access.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace velto::engine {

namespace {

// Phase A and the three sequences at each branch end.
constexpr int kCurrentsPerEnd = 4;
constexpr int kCurrents = 2 * kCurrentsPerEnd;

Complex current_of(const BranchFaultCurrents& branch, int which) {
  const auto& c = which < kCurrentsPerEnd ? branch.start : branch.end;
  switch (which % kCurrentsPerEnd) {
    case 0: return c.phase_a();
    case 1: return c.i1;
    case 2: return c.i2;
    default: return c.i0;
  }
}

struct PolarForm {
  double magnitude = 0;
  double angle_deg = 0;
};

PolarForm polar_form(Complex c) {
  const double m = std::sqrt(std::norm(c));
  if (!(std::isfinite(m) && m > 0)) return {};
  return {m, std::arg(c) * 180.0 / std::numbers::pi};
}

}  // namespace

struct BranchCurrentColumns::Snapshot {
  FaultResult fault;
  bool computed = false;
  std::vector<BranchFaultCurrents> branches;  // of `fault`, once a column is read
  struct Polar {
    bool done = false;
    std::vector<double> magnitude, angle_deg;
  };
  std::array<Polar, kCurrents> polar;

  void reset() {
    computed = false;
    for (auto& p : polar) p.done = false;
  }

  const Polar& polar_of(int which) {
    auto& p = polar[static_cast<std::size_t>(which)];
    if (p.done) return p;
    if (!computed) {
      branches = branch_currents(fault);
      computed = true;
    }
    const std::size_t n = branches.size();
    p.magnitude.resize(n);
    p.angle_deg.resize(n);
    // Ia = I1 at a three-phase fault and I2 = I1 at a one-phase one: an equal current of the same end
    // already converted gives its polar form.
    const int kind = which % kCurrentsPerEnd;
    const int end_first = which - kind;
    const int twin = kind == 0 || kind == 2 ? end_first + 1 : kind == 1 ? end_first : -1;
    const Polar* converted = twin >= 0 && polar[static_cast<std::size_t>(twin)].done
                                 ? &polar[static_cast<std::size_t>(twin)]
                                 : nullptr;
    for (std::size_t b = 0; b < n; ++b) {
      const Complex c = current_of(branches[b], which);
      if (converted && current_of(branches[b], twin) == c) {
        p.magnitude[b] = converted->magnitude[b];
        p.angle_deg[b] = converted->angle_deg[b];
        continue;
      }
      const PolarForm f = polar_form(c);
      p.magnitude[b] = f.magnitude;
      p.angle_deg[b] = f.angle_deg;
    }
    p.done = true;
    return p;
  }

  // A branch's current from the converted column.
  PolarForm column_value(int which, std::size_t b) {
    const auto& p = polar_of(which);
    return b < p.magnitude.size() ? PolarForm{p.magnitude[b], p.angle_deg[b]} : PolarForm{};
  }

  // One branch's current alone, the same numbers as polar_of gives.
  PolarForm cell_of(int which, std::size_t b) const {
    const auto& p = polar[static_cast<std::size_t>(which)];
    if (p.done) return b < p.magnitude.size() ? PolarForm{p.magnitude[b], p.angle_deg[b]} : PolarForm{};
    if (computed) return b < branches.size() ? polar_form(current_of(branches[b], which)) : PolarForm{};
    return polar_form(current_of(branch_currents(fault, b), which));
  }
};

BranchCurrentColumns::BranchCurrentColumns() = default;
BranchCurrentColumns::~BranchCurrentColumns() = default;

void BranchCurrentColumns::write(Table& vetv, FaultResult* result) {
  auto* free = &snapshots_[0];
  if (snapshots_[0] && snapshots_[0].use_count() > 1) free = &snapshots_[1];
  if (!*free || free->use_count() > 1) *free = std::make_shared<Snapshot>();
  const std::shared_ptr<Snapshot> snapshot = *free;
  snapshot->reset();
  if (result)
    std::swap(snapshot->fault, *result);
  else
    snapshot->fault = FaultResult{};

  static const char* const kNames[] = {"a", "1", "2", "0"};
  for (int which = 0; which < kCurrents; ++which) {
    const std::string name = std::string(kNames[which % kCurrentsPerEnd]) + (which < kCurrentsPerEnd ? "_ip" : "_iq");
    // The member is captured by an init-capture: clang before 16 cannot capture a structured binding.
    for (const auto& [prefix, part] : {std::pair{"i", &PolarForm::magnitude}, std::pair{"di", &PolarForm::angle_deg}})
      calc::defer_column_by(
          vetv, prefix + name,
          [snapshot, which, member = part](std::size_t b) { return snapshot->column_value(which, b).*member; },
          [snapshot, which, member = part](std::size_t b) { return snapshot->cell_of(which, b).*member; });
  }
}

}  // namespace velto::engine
