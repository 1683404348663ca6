/*
 * Rebuilds one stored situation on a model read from its file. load_rm must come first: it finds
 * the file by the model id, reads it with its extra files and saves the element tables. apply_srs
 * then changes that same model in place and does not reload it, so a replay that must start from
 * the file's state needs a new load, as load_and_apply_srs does. The loader owns the model, and a
 * reference to it lasts until the next successful load or the loader's end.
 */
#include "domain/with_disable/srs_replay/srs_model_loader.h"

#include <string>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "domain/with_disable/srs_replay/combination_builder.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_patterns.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::contingency {
namespace {

const auto& srs_model_loader_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.srs_replay");
  return log;
}

std::string ids_text(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id) {
  return "rm_id=" + std::to_string(rm_id) + ", comb_id=" + std::to_string(comb_id) +
         ", action_id=" + std::to_string(action_id);
}

}  // namespace

SRSModelLoader::SRSModelLoader(std::int64_t rm_id, std::vector<std::filesystem::path> additional_files)
    : rm_id_(rm_id), additional_files_(std::move(additional_files)) {}

SRSModelLoader::~SRSModelLoader() = default;

rastr::RastrModelGostCalc& SRSModelLoader::load_rm() {
  const std::filesystem::path path = ModelsDB::get_path_by_rm_id(rm_id_);
  // With an error code the file query does not throw; a failed query counts as a missing file and
  // ends in the error below.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw FileNotFoundError("Файл РМ не найден: " + text::path_text(path));
  // The path comes from a stored table: only a model file is ever opened through it.
  if (!std::filesystem::is_regular_file(path, ec) || text::to_lower(text::path_text(path.extension())) != ".rg2")
    throw ValueError("Путь к файлу РМ не указывает на файл .rg2: " + text::path_text(path));
  // The patterns are static and shared between model files, so they are taken from the user
  // settings only when none are set yet.
  if (!rastr::RastrFile::patterns) rastr::RastrFile::patterns = rastr::patterns_from_user_settings();

  // The last combination and its results belong to the model about to be replaced. Dropping them
  // first means that none are left over if the loading fails.
  combination_.reset();
  applied_.reset();
  rm_ = std::make_unique<rastr::RastrModelGostCalc>(path);
  rm_->fl.load_if_not(USER.common.load_same_name_files);
  for (const std::filesystem::path& file : additional_files_) {
    if (file.empty()) continue;
    try {
      rm_->fl.load(file);
    } catch (const std::exception& error) {
      // A failing additional file is only logged and the next one is tried, while an exception
      // from the model file itself reaches the caller.
      VLOG_WARN(srs_model_loader_logger(), "Не удалось загрузить дополнительный файл {}: {}", text::path_text(file), error.what());
    }
  }
  // Saved after the last file, so that the tables include what the additional files brought in.
  rm_->dt.save_date_tables();
  VLOG_INFO(srs_model_loader_logger(), "Загружена РМ rm_id={}: {}", rm_id_, text::path_text(path));
  return *rm_;
}

const ManagerCombination* SRSModelLoader::apply_srs(std::int64_t comb_id, std::int64_t action_id, bool with_avr) {
  if (!rm_) throw RuntimeError("РМ не загружена. Сначала вызовите load_rm()");
  const DataTable rows = SRSChangesDB::get_by_action(rm_id_, comb_id, action_id);
  // This branch clears the remembered combination and results but does not touch the model, so
  // changes from an earlier call stay in it.
  if (rows.row_count() == 0) {
    VLOG_INFO(srs_model_loader_logger(), "Нормальный режим: {}", ids_text(rm_id_, comb_id, action_id));
    combination_.reset();
    applied_.reset();
    return nullptr;
  }
  VLOG_INFO(srs_model_loader_logger(), "Моделирование СРС {}", ids_text(rm_id_, comb_id, action_id));
  const ContingencyModel model(*rm_);
  auto combination = CombinationBuilder::build_from_dataframe(rows);
  // Must come before apply_combination, so that the switching works with the indices and names of
  // the loaded model.
  CombinationBuilder::refresh_indices(*combination, model);
  applied_ = apply_combination(model, *combination, with_avr);
  // Stored only after the replay has succeeded: if it throws, combination_ and applied_ both still
  // hold the previous call's values.
  combination_ = std::move(combination);
  VLOG_INFO(srs_model_loader_logger(), "СРС смоделирован: {} отключений, {} действий", applied_->disabled.size(), applied_->actions.size());
  return combination_.get();
}

rastr::RastrModelGostCalc& SRSModelLoader::load_and_apply_srs(std::int64_t comb_id, std::int64_t action_id,
                                                              bool with_avr) {
  // For a situation without rows the model is returned as loaded, and applied() is then empty,
  // which tells this case from a replay.
  load_rm();
  apply_srs(comb_id, action_id, with_avr);
  return *rm_;
}

}  // namespace velto::contingency
