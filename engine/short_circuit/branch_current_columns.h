#pragma once
// The branch currents of a fault in vetv: magnitude and angle of phase A and of the three sequences
// at both ends (ia_ip, dia_ip, i1_ip, … di0_iq). The currents are computed, as arrays of their parts,
// when the first of these columns is read; each column is then filled in one pass over the branches,
// a magnitude column without any atan2, an angle column only when it is read. A current that repeats
// another for the whole fault (Ia = I1 of a three-phase fault, I2 = I1 of a one-phase one) takes its
// arrays and, once computed, its magnitudes and angles. A few cells read (the branches at the fault node)
// are computed branch by branch, without the columns.

#include "engine/short_circuit/fault_solver.h"
#include "engine/store/table.h"

#include <array>
#include <memory>

namespace velto::engine {

class BranchCurrentColumns {
 public:
  BranchCurrentColumns();
  ~BranchCurrentColumns();

  // Writes the currents of `result` (taking it over; it keeps a spent one), or zeros when null.
  void write(Table& vetv, FaultResult* result);

  struct Snapshot;

 private:
  // Two snapshots by turns: one is refilled only when no column holds it any more, so that a fault's
  // currents stay as they were for the columns not read yet, without a fresh buffer at every fault.
  std::array<std::shared_ptr<Snapshot>, 2> snapshots_;
};

}  // namespace velto::engine
