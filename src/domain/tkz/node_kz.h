#pragma once
// One fault node of a short-circuit model: the node's own data, the resistances seen from it and the
// result of each fault kind calculated there, with the texts of its currents for the graphics.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/tkz/fault_records.h"
#include "domain/tkz/kz_type.h"

namespace velto {
class DataTable;
}

namespace velto::tkz {

class PhaseKZ;

// Nodes above this nominal voltage (kV) have one-phase faults.
inline constexpr double VOLTAGE_THRESHOLD_1F_KZ = 70.0;

// One branch text for the graphics: the branch key and "12.3/4.5".
struct BranchGraphicsText {
  std::int64_t ip = 0, iq = 0, np = 0;
  std::string text;
};

class NodeKZ {
 public:
  // The name of the row that stands for the node itself among the branch results.
  static constexpr std::string_view NAME_VETV_KZ_NODE = "КЗ в узле";

  explicit NodeKZ(std::int64_t ny, double vras1 = 0, double vras1L = 0, double delta1 = 0, const std::string& name = "",
                  const std::string& dname = "", double uhom = 0, std::int64_t na = 0, std::int64_t npa = 0,
                  std::int64_t nga = 0, double T_kz = 0);
  ~NodeKZ();
  NodeKZ(const NodeKZ&) = delete;
  NodeKZ& operator=(const NodeKZ&) = delete;

  std::int64_t ny;
  double uhom;
  double vras1, vras1L, delta1;
  std::string name;  // dname, else name (trimmed), else "Узел КЗ {ny}"
  std::int64_t na, npa, nga;
  double time_kz;    // T_kz, else the default clearing time of the node's voltage class

  // Derived by calc_parameters_tkz, 0 until then: currents kA, time constants s, impulses kA²·s.
  double tkz3f = 0, tkz1f = 0, tkz_max = 0;
  double Ta1 = 0, Ta0 = 0;
  double shock_current = 0;
  double I_thermal_3f = 0, I_thermal_1f = 0, I_thermal_max = 0;
  double B_thermal_3f = 0, B_thermal_1f = 0, B_thermal_max = 0;

  std::optional<Resistance> resistance;  // set by the model
  std::map<KZType, std::unique_ptr<PhaseKZ>> all_asymmetry;  // filled by the model

  // Whether the node has a one-phase fault: uhom above VOLTAGE_THRESHOLD_1F_KZ.
  bool has_1f_kz() const;
  // The total current of the stored result of that kind (0 when there is none).
  double get_sum_tkz(KZType kind) const;
  // The derived values from the resistance and both fault results (node_kz_parameters.cpp).
  void calc_parameters_tkz();
  // The node's rows of the tables NODE and VETV (NodeDataMapper), without "Номер РМ".
  DataTable get_data_node_for_db() const;
  DataTable get_data_vetv_for_db() const;

  // "{three-phase}/{one-phase}" with one decimal each, "-" for the one-phase part when the node has none.
  std::string get_tkz_node_for_graphics() const;
  // The texts of the branches of the three-phase result: first those whose start ip is the fault node,
  // then those whose end iq is.
  std::pair<std::vector<BranchGraphicsText>, std::vector<BranchGraphicsText>> get_tkz_vetv_for_graphics() const;

  // "Узел КЗ {name} [ny: {ny}; u: {uhom}]"
  std::string to_string() const;

 private:
  std::string currents_text(double three_phase, double one_phase) const;
};

}  // namespace velto::tkz
