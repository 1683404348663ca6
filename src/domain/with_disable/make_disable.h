#pragma once
// The outage strategies of one model: each turns its panel's values into combinations and, for
// every combination, restores the model, switches the combination and hands it to the step.
// DISABLE_CLASS holds them by outage panel name: the elements marked in the model, or a workbook.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"
#include "core/table/data_table.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/loop_parts.h"
#include "domain/with_disable/manager_combination.h"

namespace velto::contingency {

class MakeDisable {
 public:
  // `name_module` ("calc" or "static") chooses the step and the role-assignment generator; `pa` is
  // none when the model has no usable automation records.
  MakeDisable(const ContingencyModel& model, std::string name_module, SaveInfo& info_save, IAutomation* pa,
              IContingencyParts& parts);
  virtual ~MakeDisable() = default;
  MakeDisable(const MakeDisable&) = delete;
  MakeDisable& operator=(const MakeDisable&) = delete;

  // Every combination of the panel's values calculated on the model; errors propagate.
  virtual void execute(const yaml::Node& data_panel) = 0;

  // The model back in its initial state.
  void recover_rm();
  // The combination's elements off, then the actions of their schemes.
  void change_rm_by_comb(ManagerCombination& mg_comb);

 protected:
  // Restore, apply and step.
  void calculate(ManagerCombination& mg_comb);

  ContingencyModel model_;
  std::string name_module_;
  SaveInfo* info_save_;
  IAutomation* pa_;
  IContingencyParts* parts_;
  std::unique_ptr<IFilterCombination> filter_comb_;
  std::unique_ptr<IMakeAction> make_action_;
};

// Combinations of the elements marked in the model, situation type by situation type.
class MakeDisableFromSelect final : public MakeDisable {
 public:
  static constexpr std::string_view name = "Отключаемые элементы: комбинации";
  using MakeDisable::MakeDisable;
  void execute(const yaml::Node& data_panel) override;

 private:
  void save_disabled_elements(const DataTable& frame) const;
  void run_type(const std::string& type_srs, const DataTable& frame, const RoleElements& tags);
};

// Combinations listed in the panel's workbook.
class MakeDisableFromExcel final : public MakeDisable {
 public:
  static constexpr std::string_view name = "Отключаемые элементы: excel";
  using MakeDisable::MakeDisable;
  void execute(const yaml::Node& data_panel) override;
};

using DisableFactory = std::function<std::unique_ptr<MakeDisable>(const ContingencyModel&, std::string, SaveInfo&,
                                                                  IAutomation*, IContingencyParts&)>;

// DISABLE_CLASS: outage panel name → strategy.
const std::map<std::string, DisableFactory, std::less<>>& disable_class();

// The fields of one candidate of the frame.
ElementCombinations::Fields fields_from_frame(const DataTable& frame, std::size_t row);

}  // namespace velto::contingency
