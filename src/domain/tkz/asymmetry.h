#pragma once
// The fault kinds of a node and how their results are read from the model after each calculation of
// the package: the resistances and currents from row 0 of nonsym, the branches at the node from vetv.

#include <memory>
#include <utility>
#include <vector>

#include "domain/tkz/fault_records.h"
#include "domain/tkz/kz_type.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::tkz {

class NodeKZ;

class Asymmetry {
 public:
  virtual ~Asymmetry() = default;
  // r1, x1, r2, x2, r0, x0 of row 0 of nonsym.
  static Resistance read_resistance(rastr::RastrModel& model);
  // i1, di1, i2, di2, i0, di0 of row 0 of nonsym.
  static Currents read_currents(rastr::RastrModel& model);
  // The branches at the node ("(ip=N)|(iq=N)") in the order the package lists them, with the currents
  // of their fault-node end counted towards the fault.
  static std::vector<BranchKZ> read_branches(rastr::RastrModel& model, const NodeKZ& node);
};

// The shunt task: only the resistances are read for it.
class Shunt : public Asymmetry {
 public:
  static constexpr KZType kind = KZType::SHUNT;
};

class PhaseKZ : public Asymmetry {
 public:
  // Reads the currents, then the branches; a kind with a revision applies it in its constructor.
  PhaseKZ(rastr::RastrModel& model, NodeKZ& node);

  virtual KZType kind() const = 0;
  // The total fault current of the kind, kA.
  virtual double tkz_sum() const = 0;

  NodeKZ& node_instance;
  Currents currents;
  std::vector<BranchKZ> branches;

  // Magnitudes of the branches' ia: those whose start ip is the fault node, and those whose end iq is.
  std::pair<std::vector<std::pair<BranchKey, double>>, std::vector<std::pair<BranchKey, double>>>
  get_tkz_branches_for_graphics() const;
};

class OnePhaseKZ final : public PhaseKZ {
 public:
  OnePhaseKZ(rastr::RastrModel& model, NodeKZ& node);
  KZType kind() const override { return KZType::ONE_PHASE; }
  // 3·i0.
  double tkz_sum() const override { return 3.0 * currents.i0; }

 private:
  // A node without one-phase faults keeps no one-phase current: i0 and every branch's ia become 0.
  void revise();
};

class ThreePhaseKZ final : public PhaseKZ {
 public:
  ThreePhaseKZ(rastr::RastrModel& model, NodeKZ& node);
  KZType kind() const override { return KZType::THREE_PHASE; }
  double tkz_sum() const override { return currents.i1; }
};

}  // namespace velto::tkz
