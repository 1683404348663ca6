/*
 * Keeps the data of one situation type while its role map is replaced from combination to
 * combination. The columns that depend on the type are built once as a base row; each start of a
 * calculation copies that row and adds the names and the current combination id. The merged row
 * with the role columns is built on demand and cached, so whatever changes its sources has to
 * reset the cache.
 */
#include "domain/with_disable/manager_combination.h"

#include "core/log/log.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/gost.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency {
namespace {

const auto& manager_combination_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.manager_combination");
  return log;
}

}  // namespace

ManagerCombination::ManagerCombination(std::string type_srs, std::unique_ptr<ManagerCommutator> commutator)
    : type_srs_(std::move(type_srs)) {
  set_commutator(std::move(commutator));
  // level_control() reads type_srs_, which the initialiser list has already set, so an unknown
  // type fails here, during construction.
  base_info_ = {{"rm_id", Value{CounterID::get_id("rm_id")}},
                {"Контроль ДТН", Value{std::string(enum_value(level_control().i))}},
                {"Кол. откл. эл.", Value{std::int64_t{type_srs_count_element(type_srs_)}}},
                {"Тип СРС", Value{type_srs_}}};
  info_srs_ = base_info_;
}

ManagerCombination::ManagerCombination(std::string type_srs, RoleElements elements)
    : ManagerCombination(std::move(type_srs), std::make_unique<ManagerCommutator>(std::move(elements))) {}

ManagerCommutator& ManagerCombination::set_commutator(std::unique_ptr<ManagerCommutator> commutator) {
  // A null pointer becomes an empty commutator, so commutator_ can be dereferenced everywhere
  // without a check.
  commutator_ = commutator ? std::move(commutator) : std::make_unique<ManagerCommutator>();
  // The cached row contains the key columns of the old roles and must not outlive them. info_srs_
  // keeps its previous names until init_for_start_go_action() runs again.
  all_info_.reset();
  return *commutator_;
}

ManagerCommutator& ManagerCombination::set_commutator(RoleElements elements) {
  return set_commutator(std::make_unique<ManagerCommutator>(std::move(elements)));
}

const LevelControl& ManagerCombination::level_control() const {
  // The level depends on the type alone, which has no setter, so one lookup lasts for the object's
  // lifetime.
  if (!level_) level_ = LevelControlByTypeSRS::get_level(type_srs_);
  return *level_;
}

void ManagerCombination::init_for_start_go_action(const ContingencyModel& model) {
  // The names have to be created first, because the columns below copy them.
  commutator_->create_name(model);
  const BaseNameCombination& names = commutator_->names();
  VLOG_INFO(manager_combination_logger(), "Название сочетания: {}", names.name);
  // Starting again from the base row keeps repeated calls from piling up columns: four base
  // columns plus four added here give eight each time.
  info_srs_ = base_info_;
  info_srs_.emplace_back("Наименование СРС без()", Value{names.name_short});
  info_srs_.emplace_back("Наименование СРС", Value{names.name});
  info_srs_.emplace_back("Нужно строить",
                         Value{std::int64_t{Gost::need_build(model.rm(), commutator_->size())}});
  info_srs_.emplace_back("comb_id", Value{CounterID::get_id("comb_id")});
  all_info_.reset();
}

const InfoRow& ManagerCombination::get_all_info_srs() const {
  if (!all_info_) {
    InfoRow merged = info_srs_;
    for (const auto& column : commutator_->names().dict_name) merged.push_back(column);
    all_info_ = std::move(merged);
  }
  return *all_info_;
}

void ManagerCombination::save_to_db() const {
  // The ids are read from the counters at the moment of saving, so this has to be called while
  // they still point at the combination and action being saved.
  SRSChangesCollector::add(*this, CounterID::get_id("rm_id"), CounterID::get_id("comb_id"),
                           CounterID::get_id("action_id"));
}

}  // namespace velto::contingency
