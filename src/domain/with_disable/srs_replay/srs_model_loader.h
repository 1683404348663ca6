#pragma once
// The replay of one stored situation on a fresh copy of its model: the model file of the run (with
// its same-name side files, as the run loaded them, and the task's additional files), then the
// stored elements switched off and their stored commands run again. Nothing is written: the caller
// saves the rebuilt model.
//
//   SRSModelLoader loader(rm_id, additional_files);
//   auto& rm = loader.load_and_apply_srs(comb_id);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "domain/with_disable/srs_replay/apply_combination.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/manager_combination.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"

namespace velto::contingency {

class SRSModelLoader {
 public:
  explicit SRSModelLoader(std::int64_t rm_id, std::vector<std::filesystem::path> additional_files = {});
  ~SRSModelLoader();

  // The model of the id from "Models" (the table's errors for an unknown id or an incomplete path;
  // "Файл РМ не найден: {path}" for a missing file; a path that is no .rg2 file is refused), loaded
  // with its side files, its additional files and its saved element tables.
  rastr::RastrModelGostCalc& load_rm();
  // The stored situation replayed on the loaded model; null for a situation without rows (the normal
  // scheme: nothing changed, nothing calculated). "РМ не загружена. Сначала вызовите load_rm()"
  // before loading.
  const ManagerCombination* apply_srs(std::int64_t comb_id, std::int64_t action_id = 1, bool with_avr = true);
  rastr::RastrModelGostCalc& load_and_apply_srs(std::int64_t comb_id, std::int64_t action_id = 1, bool with_avr = true);

  std::int64_t rm_id() const { return rm_id_; }
  rastr::RastrModelGostCalc* rm() const { return rm_.get(); }
  const ManagerCombination* combination() const { return combination_.get(); }
  const std::optional<AppliedCombination>& applied() const { return applied_; }

 private:
  std::int64_t rm_id_;
  std::vector<std::filesystem::path> additional_files_;
  std::unique_ptr<rastr::RastrModelGostCalc> rm_;
  std::unique_ptr<ManagerCombination> combination_;
  std::optional<AppliedCombination> applied_;
};

}  // namespace velto::contingency
