#pragma once
// What the Newton–Raphson iteration needs to know of one node, in per unit (100 MVA, node uhom).

#include <cstdint>

namespace velto::engine {

// Role of a node in the iteration.
//   Slack:   θ and V held (base node).
//   Voltage: θ free, V held at the set point (generator node within its reactive limits).
//   Load:    θ and V free (load node, or a generator node held at a reactive limit).
//   Dead:    not part of the regime (off or without supply); θ and V held, V = 0.
enum class BusRole : std::uint8_t { Slack, Voltage, Load, Dead };

// Which reactive limit a generator node is held at.
enum class ReactiveLimit : std::uint8_t { None, AtMin, AtMax };

struct SolverBus {
  BusRole role = BusRole::Dead;
  bool generator = false;        // a generator node that may switch between Voltage and Load
  ReactiveLimit limit = ReactiveLimit::None;
  int switches = 0;              // role changes so far, to stop oscillation
  double p_gen = 0;              // specified generation
  double q_gen = 0;              // specified generation of Load nodes; the limit of a limited generator
  double p_load = 0;             // load at u = 1
  double q_load = 0;
  std::int64_t characteristic = 0;  // nsx
  double v_set = 1;              // set point of Slack and Voltage nodes
  double q_min = 0;              // reactive generation limits of generator nodes
  double q_max = 0;

  bool theta_free() const { return role == BusRole::Voltage || role == BusRole::Load; }
  bool v_free() const { return role == BusRole::Load; }
};

}  // namespace velto::engine
