#pragma once
// What the calculation package reports of one fault: the equivalent sequence resistances seen from
// the fault node, the sequence currents, and one branch at the fault node with its currents.

#include <cstdint>
#include <string>
#include <tuple>

#include "infrastructure/rastr/rastr_model_fun/branch_key.h"

namespace velto::tkz {

// r1, x1, r2, x2, r0, x0 of the sequences, Ohm, as the package reports them; Ta1 and Ta0 (s) are the
// time constants of the positive and zero sequence, filled by make_resistance (domain/tkz/resistance.h).
struct Resistance {
  double r1 = 0, x1 = 0, r2 = 0, x2 = 0, r0 = 0, x0 = 0;
  double Ta1 = 0, Ta0 = 0;
};

// Sequence currents (kA) with their angle companions; ia, dia only for branches.
struct Currents {
  double i1 = 0, di1 = 0, i2 = 0, di2 = 0, i0 = 0, di0 = 0;
  double ia = 0, dia = 0;
};

// Branch key of table vetv in the model's own orientation.
using rastr::BranchKey;

// A branch at the fault node.
struct BranchKZ {
  std::int64_t ip = 0, iq = 0, np = 0;
  std::string name;               // trimmed
  std::int64_t ny_beginning = 0;  // the fault node: the end at which the fault lies
  std::int64_t ny_end = 0;        // the other end
  double time_kz = 0;             // clearing time of a fault fed through the branch, s
  double uhom = 0;                // nominal voltage of the fault node, kV
  Currents currents;              // at the fault-node end, towards the fault

  BranchKey key() const { return {ip, iq, np}; }
  // "Ветвь КЗ {name} [{ip}, {iq}, {np}]"
  std::string to_string() const;
};

}  // namespace velto::tkz
