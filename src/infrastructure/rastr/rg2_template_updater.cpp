/*
 * Brings template files up to date with the field definitions that parse_excel reads from a
 * workbook. update_templates checks the files, groups the tables by target template, then loads
 * one template, applies its tables with apply_table and saves it before the next is loaded. The
 * groups share the one workspace behind IRastr, so this order of load, apply and save must hold. A
 * bad column is recorded in its ColResult and the run goes on, while a key naming a missing field
 * throws before that template is saved. apply_excel_without_save runs the apply step alone on
 * whatever the workspace holds.
 */
#include "infrastructure/rastr/rg2_template_updater.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "engine/api/i_rastr.h"

namespace velto::rastr::templates {
namespace {

const std::shared_ptr<spdlog::logger>& rg2_template_updater_logger() {
  static const auto instance = log::get("velto.infrastructure.rastr.rg2_template_updater");
  return instance;
}

void require_template(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a directory or an unreadable
  // path ends in the same FileNotFoundError as a missing file.
  if (!std::filesystem::is_regular_file(path, ec)) throw FileNotFoundError("Шаблон не найден: " + text::path_text(path));
}

std::string file_name_folded(const std::filesystem::path& path) { return text::casefold(text::path_text(path.filename())); }

// Saves the workspace's structure as the template through a copy beside it, which then replaces the
// template: a save that fails midway leaves the old template whole.
void save_template(engine::IRastr& rastr, const std::filesystem::path& path) {
  // The copy sits in the template's own folder, so the final rename stays within one volume;
  // base.rg2 is saved by way of .velto-save-base.rg2, which keeps the extension.
  const std::filesystem::path temporary = path.parent_path() / text::to_path(".velto-save-" + text::path_text(path.filename()));
  try {
    // A copy left by a save that died goes first: MinGW's copy_file will not overwrite it on Windows.
    std::filesystem::remove(temporary);
    std::filesystem::copy_file(path, temporary);
    rastr.save("", text::path_text(temporary));
    std::filesystem::rename(temporary, path);
  } catch (...) {
    std::error_code ec;
    // The non-throwing remove keeps a failed clean-up from replacing the error that is being
    // rethrown.
    std::filesystem::remove(temporary, ec);
    throw;
  }
}

ColResult add_column(engine::ITable& table, const ColDef& col) {
  ColResult result{col.name};
  auto columns = table.cols();
  // Presence is tested before the type, so a field that exists is reported as skipped even when
  // its type code is out of range.
  if (columns->find(col.name) >= 0) {
    result.skipped = true;
    return result;
  }
  if (col.tip < PR_INT || col.tip > PR_COLOR) {
    result.error = fmt::format("Неверный тип поля {}: {} (ожидается от {} до {})", col.name, col.tip, PR_INT, PR_COLOR);
    return result;
  }
  try {
    columns->add(col.name, static_cast<engine::ColumnType>(col.tip));
  } catch (const std::exception& e) {
    result.error = e.what();
    return result;
  }
  const auto column = columns->item(col.name);
  // The column exists by now, so a property it refuses is logged and the rest are still tried; the
  // field counts as added and the failure does not reach error_count.
  for (const auto& [index, value] : col.props) {
    try {
      column->set_prop(index, value);
    } catch (const std::exception& e) {
      VLOG_WARN(rg2_template_updater_logger(), "Свойство не задано: table={} field={} index={} value={}: {}", table.name(), col.name,
                index, as_text(value), e.what());
    }
  }
  result.added = true;
  return result;
}

}  // namespace

std::string ColDef::zag() const {
  const auto found = props.find(FL_ZAG);
  return found == props.end() ? std::string() : as_text(found->second);
}

int TableResult::added_count() const {
  return static_cast<int>(std::count_if(cols.begin(), cols.end(), [](const ColResult& c) { return c.added; }));
}
int TableResult::skipped_count() const {
  return static_cast<int>(std::count_if(cols.begin(), cols.end(), [](const ColResult& c) { return c.skipped; }));
}
int TableResult::error_count() const {
  return static_cast<int>(std::count_if(cols.begin(), cols.end(), [](const ColResult& c) { return !c.error.empty(); }));
}

std::string TableResult::log_text() const {
  std::string out = "table=" + name;
  if (table_created) out += " НОВАЯ";
  out += fmt::format(" добавлено={}", added_count());
  // Zero counts of skipped and failed fields are left out: a new table T with three added fields
  // and nothing else to tell gives "table=T НОВАЯ добавлено=3".
  if (skipped_count() != 0) out += fmt::format(" пропущено={}", skipped_count());
  if (error_count() != 0) out += fmt::format(" ошибок={}", error_count());
  return out;
}

TableResult apply_table(engine::IRastr& rastr, const TableDef& tdef) {
  TableResult result{tdef.name};
  engine::ITables& tables = rastr.tables();
  std::shared_ptr<engine::ITable> table;
  if (tables.find(tdef.name) < 0) {
    table = tables.add(tdef.name);
    if (!tdef.template_name.empty()) table->set_template_name(tdef.template_name);
    result.table_created = true;
  } else {
    table = tables.item(tdef.name);
  }
  // An existing table gets the description too, whereas the template name is set on a newly
  // created table alone.
  if (!tdef.description.empty()) table->set_description(tdef.description);
  for (const ColDef& col : tdef.cols) result.cols.push_back(add_column(*table, col));
  // The key is set once its fields exist; one naming a missing field fails the phase, so that the
  // template is not saved with a key the table cannot hold.
  if (!tdef.key.empty()) {
    for (const std::string& field : text::split(tdef.key, ",")) {
      const std::string name(text::strip(field));
      // The lookup runs over the table's present columns, so a key may name fields that stood
      // there before as well as those just added; blanks around a name are ignored, as in "ip,
      // iq".
      if (table->cols()->find(name) < 0)
        throw ValueError(fmt::format("Ключ «{}» таблицы {} называет отсутствующее поле {}", tdef.key, tdef.name, name));
    }
    table->set_key(tdef.key);
  }
  return result;
}

std::filesystem::path table_save_path(const TableDef& tdef, const std::filesystem::path& load_path,
                                      const std::vector<std::filesystem::path>& save_paths) {
  if (tdef.template_name.empty()) return load_path;
  // Folders are dropped on both sides before comparing, so "base.rg2" matches a save path ending
  // in "BASE.RG2"; the first match wins.
  const std::string wanted = file_name_folded(text::to_path(tdef.template_name));
  for (const auto& path : save_paths)
    if (file_name_folded(path) == wanted) return path;
  return load_path;
}

std::vector<std::pair<std::filesystem::path, std::vector<TableDef>>> group_tables_by_save_path(
    const std::vector<TableDef>& table_defs, const std::filesystem::path& load_path,
    const std::vector<std::filesystem::path>& save_paths) {
  std::vector<std::pair<std::filesystem::path, std::vector<TableDef>>> groups;
  for (const auto& path : save_paths) groups.emplace_back(path, std::vector<TableDef>{});
  for (const TableDef& tdef : table_defs) {
    const auto target = table_save_path(tdef, load_path, save_paths);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == target; });
    if (group == groups.end()) {
      groups.emplace_back(target, std::vector<TableDef>{});
      // emplace_back may move the vector's storage, so the iterator is taken afresh from the end.
      group = std::prev(groups.end());
    }
    group->second.push_back(tdef);
  }
  return groups;
}

std::vector<TableResult> update_templates(engine::IRastr& rastr, const std::filesystem::path& load_path,
                                          const std::filesystem::path& excel_path,
                                          std::vector<std::filesystem::path> save_paths) {
  require_template(load_path);
  if (save_paths.empty()) save_paths.push_back(load_path);
  for (const auto& path : save_paths) require_template(path);
  const std::vector<TableDef> table_defs = parse_excel(excel_path);
  if (table_defs.empty()) {
    VLOG_WARN(rg2_template_updater_logger(), "Excel не содержит листов с отмеченными полями (Q=1)");
    return {};
  }
  std::vector<TableResult> results;
  int created = 0;
  int added = 0;
  for (const auto& [path, tables] : group_tables_by_save_path(table_defs, load_path, save_paths)) {
    // A save path that receives no table is neither loaded nor rewritten.
    if (tables.empty()) continue;
    rastr.load(engine::LoadMode::Load, "", text::path_text(path));
    for (const TableDef& tdef : tables) {
      TableResult result = apply_table(rastr, tdef);
      VLOG_INFO(rg2_template_updater_logger(), "{}", result.log_text());
      created += result.table_created ? 1 : 0;
      added += result.added_count();
      results.push_back(std::move(result));
    }
    save_template(rastr, path);
  }
  VLOG_INFO(rg2_template_updater_logger(), "Готово: таблиц={} новых={} полей добавлено={}", results.size(), created, added);
  return results;
}

std::vector<TableResult> update_template(engine::IRastr& rastr, const std::filesystem::path& template_path,
                                         const std::filesystem::path& excel_path) {
  return update_templates(rastr, template_path, excel_path, {template_path});
}

// The parsed tables go in one after another; if one throws, those applied before it stay in the
// workspace.
std::vector<TableResult> apply_excel_without_save(engine::IRastr& rastr, const std::filesystem::path& excel_path) {
  std::vector<TableResult> results;
  for (const TableDef& tdef : parse_excel(excel_path)) results.push_back(apply_table(rastr, tdef));
  return results;
}

}  // namespace velto::rastr::templates
