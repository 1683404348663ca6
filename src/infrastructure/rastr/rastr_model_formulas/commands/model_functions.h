#pragma once
// The model operations that some commands hand their work to and that live with the network
// functions (section loading, network analysis, reactive compensation, switches, node to bus,
// equivalencing, parameter checks) and with the import from another model. The code that provides
// an operation installs it here once per process; a command whose operation is not installed fails
// with an error naming the operation, never silently.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"

namespace velto::rastr {

class RastrModel;

struct ModelFunctions {
  // Drives the flow of a section to its target (ns, p_new, method as given); whether it was reached.
  std::function<bool(RastrModel&, const ParameterDict&)> loading_section;
  // Network analysis of the model; a non-empty node selection also marks the elements to switch off.
  std::function<void(RastrModel&, const std::string& selection_node)> network_analysis;
  // Equivalencing of the nodes of sel_eq, comparing sel_test before and after; the report.
  std::function<std::string(RastrModel&, const std::string& sel_eq, const std::string& sel_test)> equivalence;
  // Switching of shunt devices by voltage in the node selection (all devices, or AutoBsh ones only).
  std::function<std::string(RastrModel&, const std::string& selection, bool all_devices)> shunt_switching;
  // Switches added at a branch or a node (the command's name=value pairs).
  std::function<std::string(RastrModel&, const ParameterDict&)> switch_add;
  // A node split into buses: bus number to branch key text, and the group of the linking branches.
  std::function<std::string(RastrModel&, std::int64_t node,
                            const std::vector<std::pair<std::int64_t, std::string>>& buses,
                            std::optional<std::int64_t> groupid)>
      convert_node_to_bus;
  // Blanks and look-alike letters repaired in "table: fields; ..." text fields.
  std::function<std::string(RastrModel&, const std::string& tables_fields)> txt_field_right;
  // Nominal voltages and voltage limits of the node selection checked, or corrected with `edit`.
  std::function<std::string(RastrModel&, const std::string& selection, bool edit)> rated_voltage;
  // Generators of the node selection checked, or corrected with `edit`.
  std::function<std::string(RastrModel&, const std::string& selection, bool edit)> frame_gen;
  // Branch current graphs of the node selection checked.
  std::function<std::string(RastrModel&, const std::string& selection)> frame_vetv_n_it;
  // Empty voltage limits of the node selection filled from the nominal voltage.
  std::function<std::string(RastrModel&, const std::string& selection, const std::string& fields)> voltage_fix_frame;
  // Rows of a table selection found, deleted with `del`.
  std::function<std::string(RastrModel&, const std::string& table, const std::string& selection, bool del)>
      delete_empty_row_in_table;
  // Branches without end nodes, nodes without branches, generators without nodes; deleted with `del`.
  std::function<std::string(RastrModel&, bool del)> search_unnecessary_vetv;
  std::function<std::string(RastrModel&, bool del)> search_unnecessary_node;
  std::function<std::string(RastrModel&, bool del)> search_unnecessary_gen;
  // Import from another model file: the kind ("папка" or "файл") and the description.
  std::function<std::string(RastrModel&, const std::string& kind, const std::string& description)> txt_import_rm;
};

// The operations of this process; providers assign their members.
ModelFunctions& model_functions();

// The installed operation, or NotImplementedError "Команда «{command}» не выполнена: функция
// {function} не подключена.".
template <class F>
const F& required_function(const F& function, std::string_view function_name, std::string_view command);
[[noreturn]] void missing_model_function(std::string_view function_name, std::string_view command);

template <class F>
const F& required_function(const F& function, std::string_view function_name, std::string_view command) {
  if (!function) missing_model_function(function_name, command);
  return function;
}

}  // namespace velto::rastr
