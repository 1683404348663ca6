#pragma once
// The stored models of a run read back by model id, and the stage phrase of their years for notes.

#include <optional>
#include <set>
#include <string>

#include "domain/with_disable/manager_info_calculate/base_manager_meta.h"
#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto::manager_info_calculate {

class ManagerModelMeta : public BaseManagerMeta<ModelKey, ModelMeta> {
 public:
  void add_model_meta(ModelKey rm_id, ModelMeta meta) { add(rm_id, std::make_shared<const ModelMeta>(std::move(meta))); }
  void add_model_meta(ModelKey rm_id, std::shared_ptr<const ModelMeta> meta) { add(rm_id, std::move(meta)); }
  std::shared_ptr<const ModelMeta> get_model_meta(ModelKey rm_id) const { return get(rm_id); }

  // The rows of "Models" of the given ids; nothing is read for no ids.
  void load_from_id(const std::set<ModelKey>& rm_ids);
  // Every row of "Models".
  void load_all() override;

  // "на этап 2021 года", "на этапы 2021–2023 годов" or "на этапы 2021, 2028 годов" from the first
  // four-digit number of each model's year; empty when no model names a year.
  std::string get_years() const;

 private:
  void load(const std::set<ModelKey>* rm_ids);
};

}  // namespace velto::manager_info_calculate
