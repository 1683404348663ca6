#pragma once
// One scheme-regime situation: its type code, its role map, its control level and its row of the
// table Combinations, which the step completes before each calculation. One object serves every
// combination of a situation type of a strategy: the strategy replaces the role map.

#include <memory>
#include <optional>
#include <string>

#include "domain/with_disable/manager_commutator.h"
#include "domain/with_disable/name_combination.h"
#include "vocabulary/constants/level_control.h"

namespace velto::contingency {

class ManagerCombination final : public IManagerCombination {
 public:
  // The info row starts with rm_id (the current model id), "Контроль ДТН", "Кол. откл. эл." and
  // "Тип СРС"; a type outside the six codes fails in the control-level lookup.
  explicit ManagerCombination(std::string type_srs, std::unique_ptr<ManagerCommutator> commutator = nullptr);
  ManagerCombination(std::string type_srs, RoleElements elements);

  ManagerCommutator& set_commutator(std::unique_ptr<ManagerCommutator> commutator);
  ManagerCommutator& set_commutator(RoleElements elements);

  const ManagerCommutator& commutator() const override { return *commutator_; }
  ManagerCommutator& commutator() { return *commutator_; }
  std::size_t size() const { return commutator_->size(); }
  const std::string& type_srs() const { return type_srs_; }
  const InfoRow& info_srs() const { return info_srs_; }
  const LevelControl& level_control() const;

  // Names the combination from the model, logs "Название сочетания: {name}" and completes the info
  // row with the short and full names, "Нужно строить" and the current comb_id.
  void init_for_start_go_action(const ContingencyModel& model);
  // The info row followed by the name and key columns of the roles, in element order; kept until
  // the role map is replaced or the row completed again.
  const InfoRow& get_all_info_srs() const;
  // Buffers one SRS_Changes row per element with the current ids.
  void save_to_db() const;

  std::string to_string() const { return type_srs_ + ": " + commutator_->to_string(); }

 private:
  std::string type_srs_;
  std::unique_ptr<ManagerCommutator> commutator_;
  InfoRow base_info_;
  InfoRow info_srs_;
  mutable std::optional<LevelControl> level_;
  mutable std::optional<InfoRow> all_info_;
};

}  // namespace velto::contingency
