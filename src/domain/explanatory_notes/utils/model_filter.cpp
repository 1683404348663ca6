/*
 * Picks the stored models whose file name meets the conditions of a selection and returns their
 * rm_id values. Rows that need model data are first removed by file_name_rows_only, with a warning
 * in the log. Each remaining model row is then turned into a path and tested through a model
 * object made from that path.
 */
#include "domain/explanatory_notes/utils/model_filter.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::notes {
namespace {

const auto& model_filter_logger() {
  static const auto log = velto::log::get("velto.domain.explanatory_notes.utils.model_filter");
  return log;
}

using rastr::Conditions;

// The trimmed text of a cell; empty for a missing column or value.
std::string cell_text(const DataTable& df, std::size_t row, std::string_view column) {
  // A column the table does not have reads as empty text, so callers need no check of their own.
  const std::optional<std::size_t> at = df.find(column_key(column));
  if (!at) return {};
  const Value value = df.at(row, *at);
  return is_empty(value) ? std::string() : std::string(text::strip(as_text(value)));
}

}  // namespace

std::string ModelFilter::file_name_rows_only(std::string_view selection) {
  std::string kept;
  for (const std::string& row : Conditions::gen_rows_conditions(selection))
    if (Conditions::only_file_name_in_filter(row)) kept += row + "\n";
  return kept;
}

std::optional<std::set<std::int64_t>> ModelFilter::filter_by_selection(std::string_view selection) {
  // No value means that no filter was asked for. An empty set, as returned below when the models
  // table is not available, means that a filter was given and no model passed it.
  if (text::strip(selection).empty()) return std::nullopt;
  std::string conditions(selection);
  if (!Conditions::only_file_name_in_filter(selection)) {
    VLOG_WARN(model_filter_logger(), "Условия выборки содержат проверки, требующие загрузки РМ. Такие условия будут игнорироваться.");
    conditions = file_name_rows_only(selection);
  }
  std::set<std::int64_t> passed;
  if (!ModelsDB::availability()) return passed;
  const DataTable models = ModelsDB::get_df();
  const std::size_t rm_id_column = models.position(column_key(KeyModel::rm_id));
  for (std::size_t row = 0; row < models.row_count(); ++row) {
    const std::string file_name = cell_text(models, row, KeyTableModelsDB::file_extension);
    if (file_name.empty()) continue;
    const std::string folder = cell_text(models, row, KeyTableModelsDB::dir);
    // A model stored without a folder is tested by its bare file name.
    const std::filesystem::path path = folder.empty() ? text::to_path(file_name) : text::to_path(folder) / text::to_path(file_name);
    bool holds = false;
    try {
      rastr::RastrModelGOST model(path, true);
      holds = Conditions(model).check_any_in_many_conditions(conditions);
    } catch (const std::exception& error) {
      // One row that cannot be evaluated ends the whole selection, so the caller never gets a
      // partly filtered set.
      throw ValueError(fmt::format("Ошибка при проверке условий для файла {}: {}", file_name, error.what()));
    }
    if (holds) passed.insert(as_int(models.at(row, rm_id_column)));
  }
  VLOG_INFO(model_filter_logger(), "Отфильтровано моделей: {} из {}", passed.size(), models.row_count());
  return passed;
}

}  // namespace velto::notes
