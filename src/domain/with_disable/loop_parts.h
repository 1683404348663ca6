#pragma once
// What the combination loop needs of its collaborators: the emergency-automation devices of the
// model, the candidate frame and its node filter, the combination filter by mutual influence, and
// the control-and-action step that calculates one combination. The strategies reach them only
// through these interfaces; the module runner installs the parts it builds them from.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"
#include "core/table/data_table.h"

namespace velto {
class SaveInfo;
}

namespace velto::contingency {

class ContingencyModel;
class ManagerCombination;
class ManagerCommutator;

// The records of the model's tables "automation" and "automation_pattern".
class IAutomation {
 public:
  virtual ~IAutomation() = default;
  // At least one record is in service.
  virtual bool exist() const = 0;
  // For "N" (every step of device N) or "N.S" (step S): the record names and their commands, in
  // table order, of equal length.
  virtual std::pair<std::vector<std::string>, std::vector<std::string>> scheme_description(const std::string& number) = 0;
};

// The candidate elements of the marked-elements strategy.
class IDisableFromRM {
 public:
  virtual ~IDisableFromRM() = default;
  // Marks the candidates of the panel in the model and reads them: columns table, s_key, key,
  // index, repair_scheme, disable_scheme, double_repair_scheme, uhom, repair_consider.
  virtual DataTable get_disable_df_all(const ContingencyModel& model, const yaml::Node& data_panel) = 0;
  // With the condition, the frame without nodes of 300 kV and below that lack repair_consider.
  virtual DataTable filter_node(const DataTable& frame, bool condition) = 0;
};

// The filter of two- and three-branch combinations by mutual influence.
class IFilterCombination {
 public:
  virtual ~IFilterCombination() = default;
  virtual void init(const ContingencyModel& model, const DataTable& frame, const yaml::Node& data_panel) = 0;
  virtual void add_n1(const ContingencyModel& model, const ManagerCombination& mg_comb) = 0;
  // Whether the role assignment is to be calculated.
  virtual bool test_comb(const ManagerCommutator& comb) = 0;
  virtual void save_to_db() = 0;
  virtual void get_info() = 0;
};

// The step that names, records and calculates one applied combination and advances comb_id.
class IMakeAction {
 public:
  virtual ~IMakeAction() = default;
  virtual void go_action(ManagerCombination& mg_comb, IFilterCombination& filter_comb) = 0;
};

// Makes the collaborators of one strategy: the step of the module (its control class over the
// model, the row collector and the child options), a new, inactive filter, and the candidate reader.
class IContingencyParts {
 public:
  virtual ~IContingencyParts() = default;
  virtual std::unique_ptr<IMakeAction> make_action(const ContingencyModel& model, const std::string& name_module,
                                                   SaveInfo& info_save) = 0;
  virtual std::unique_ptr<IFilterCombination> make_filter() = 0;
  virtual IDisableFromRM& disable_from_rm() = 0;
};

}  // namespace velto::contingency
