#pragma once
// The stored models of a run read back by model id, and the stage phrase of their years for notes.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto {

class ManagerModelMeta {
 public:
  using ModelKey = std::int64_t;

  // Inserts, or replaces the row of a known key in its place.
  void add_model_meta(ModelKey rm_id, ModelMeta meta);
  std::optional<ModelMeta> get_model_meta(ModelKey rm_id) const;
  // Every row of the work database's "Models".
  void load_all();

  const std::vector<std::pair<ModelKey, ModelMeta>>& items() const { return items_; }
  explicit operator bool() const { return !items_.empty(); }

  // "на этап 2021 года", "на этапы 2021–2023 годов" or "на этапы 2021, 2028 годов" from the first
  // four-digit number of each model's year; empty when no model names a year.
  std::string get_years() const;

 private:
  std::vector<std::pair<ModelKey, ModelMeta>> items_;
};

}  // namespace velto
