#pragma once
// The model of a short-circuit calculation: an .rst model on which the package calculates faults node
// by node through its one-row fault-task table nonsym (a shunt task for the equivalent resistances,
// a one-phase and a three-phase fault). Calculated nodes stay in the model object, so that the
// panels of one task calculate every node once however often they ask for it; for the graphics the
// model writes the texts of the fault currents into node and branch fields.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/tkz/kz_type.h"
#include "domain/tkz/node_kz.h"
#include "engine/api/rastr_types.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto::rastr {

// The arguments of one short-circuit call after the mode, with their defaults (the mode itself is
// the call's first argument; `param` is not read), and the text that names the call in its error.
struct TkzCallArgs : engine::NonsymmShuntArgs {
  TkzCallArgs() {
    non_symm_type = -1000;
    rd = 1;
    re_shnt = 2;
    im_shnt = 3;
    n_num = 1;
  }
  std::string txt;
};

// The nodes calculated so far, in calculation order.
class CalculatedNodes {
 public:
  tkz::NodeKZ* find(std::int64_t ny) const;
  void add(std::unique_ptr<tkz::NodeKZ> node);
  const std::vector<std::unique_ptr<tkz::NodeKZ>>& nodes() const { return nodes_; }
  bool empty() const { return nodes_.empty(); }
  std::size_t size() const { return nodes_.size(); }

 private:
  std::vector<std::unique_ptr<tkz::NodeKZ>> nodes_;
};

class RastrModelTKZ : public RastrModel {
 public:
  explicit RastrModelTKZ(const std::filesystem::path& path, bool new_file = false);

  // Every node calculated so far; absent until the first calculation.
  std::optional<CalculatedNodes> all_node;
  // The node numbers already written to the work database; kept by the short-circuit result store.
  std::optional<std::set<std::int64_t>> saved_node_nys;
  // Whether the initialising call has run for this model object.
  bool tkz_initialized = false;

  const NameGostRM& nm() const { return static_cast<const NameGostRM&>(RastrModel::nm()); }
  NameGostRM& nm() { return static_cast<NameGostRM&>(RastrModel::nm()); }

  // The Models row as for RastrModelGOST, without a temperature.
  RowMapping get_info_file() const;

  // nonsymm_shunt with the mode and the arguments in the package's order; an answer whose first
  // element is 0 or less raises the ValueError "Произошла ошибка в расчете calculate_tkz {mode} {txt}".
  std::vector<double> calculate_tkz(const std::string& parameter_calc, const TkzCallArgs& args = {});
  // One fault task: nonsym sized 0 and then 1, row 0 = (num, num_ns, type, node), calculated.
  void calc_kz(KZType type_kz, std::int64_t ny_kz, std::int64_t num = 1, std::int64_t num_ns = 1);
  // A new NodeKZ for each node of the selection, in table order (after a calculation with an empty
  // task table, which fills the nodes' pre-fault values).
  std::vector<std::unique_ptr<tkz::NodeKZ>> init_node(const std::string& selection);
  // The shunt task, then the one-phase and the three-phase fault at the node; the results go into it.
  tkz::NodeKZ& calc_node(tkz::NodeKZ& node);
  // Calculates the nodes of the selection (those switched on) not calculated yet and answers the numbers
  // of all its nodes. An empty selection shows "Не указана выборка для расчета ТКЗ" and answers none.
  std::set<std::int64_t> ensure_tkz_calculated(const std::string& selection_in_node = "sel");
  // Calculates every stored node again and writes the graphics texts: node tkz_3i1f, vetv tkz_3i1f_ip
  // and tkz_3i1f_iq.
  void set_for_graphics();

  std::string class_name() const override { return "RastrModelTKZ"; }
};

}  // namespace velto::rastr
