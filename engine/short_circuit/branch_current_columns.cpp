#include "engine/short_circuit/branch_current_columns.h"

#include "engine/calc/column_access.h"

#include <algorithm>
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

double magnitude_of(Complex c) {
  const double m = std::sqrt(std::norm(c));
  return std::isfinite(m) && m > 0 ? m : 0.0;
}

PolarForm polar_form(Complex c) {
  const double m = magnitude_of(c);
  if (m == 0.0) return {};
  return {m, std::arg(c) * 180.0 / std::numbers::pi};
}

}  // namespace

struct BranchCurrentColumns::Snapshot {
  FaultResult fault;
  bool computed = false;
  std::vector<BranchFaultCurrents> branches;  // of `fault`, once a column is read
  // One part of the polar forms of one current, converted when its first column is read.
  struct Part {
    bool done = false;
    std::vector<double> values;
  };
  std::array<Part, kCurrents> magnitudes, angles;

  void reset() {
    computed = false;
    for (auto& p : magnitudes) p.done = false;
    for (auto& p : angles) p.done = false;
  }

  // The magnitudes (`angle` false) or angles of one current at every branch.
  const std::vector<double>& part_of(int which, bool angle) {
    auto& parts = angle ? angles : magnitudes;
    auto& p = parts[static_cast<std::size_t>(which)];
    if (p.done) return p.values;
    if (!computed) {
      branches = branch_currents(fault);
      computed = true;
    }
    const std::size_t n = branches.size();
    p.values.resize(n);
    // Ia = I1 at a three-phase fault and I2 = I1 at a one-phase one: an equal current of the same end
    // already converted gives its polar form.
    const int kind = which % kCurrentsPerEnd;
    const int end_first = which - kind;
    const int twin = kind == 0 || kind == 2 ? end_first + 1 : kind == 1 ? end_first : -1;
    const Part* converted =
        twin >= 0 && parts[static_cast<std::size_t>(twin)].done ? &parts[static_cast<std::size_t>(twin)] : nullptr;
    for (std::size_t b = 0; b < n; ++b) {
      const Complex c = current_of(branches[b], which);
      if (converted && current_of(branches[b], twin) == c) {
        p.values[b] = converted->values[b];
        continue;
      }
      const PolarForm f = angle ? polar_form(c) : PolarForm{magnitude_of(c), 0.0};
      p.values[b] = angle ? f.angle_deg : f.magnitude;
    }
    p.done = true;
    return p.values;
  }

  // The whole column (sized to the table's rows) from the converted part; rows past the branches are 0.
  void fill(int which, bool angle, std::vector<double>& column) {
    const auto& values = part_of(which, angle);
    const std::size_t n = std::min(values.size(), column.size());
    std::copy_n(values.begin(), n, column.begin());
    std::fill(column.begin() + static_cast<std::ptrdiff_t>(n), column.end(), 0.0);
  }

  // One branch's current alone, the same numbers as part_of gives.
  double cell_of(int which, bool angle, std::size_t b) const {
    const auto& p = (angle ? angles : magnitudes)[static_cast<std::size_t>(which)];
    if (p.done) return b < p.values.size() ? p.values[b] : 0.0;
    Complex c;
    if (computed) {
      if (b >= branches.size()) return 0.0;
      c = current_of(branches[b], which);
    } else {
      c = current_of(branch_currents(fault, b), which);
    }
    return angle ? polar_form(c).angle_deg : magnitude_of(c);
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
    for (const auto& [prefix, angle_part] : {std::pair{"i", false}, std::pair{"di", true}}) {
      const bool angle = angle_part;  // clang 14 captures no structured binding
      calc::defer_column_filled(
          vetv, prefix + name, [snapshot, which, angle](std::vector<double>& column) { snapshot->fill(which, angle, column); },
          [snapshot, which, angle](std::size_t b) { return snapshot->cell_of(which, angle, b); });
    }
  }
}

}  // namespace velto::engine
