// Load, Save and NewFile. The template is the schema: a file's tables that the template does not
// describe are ignored, a file column the template lacks is dropped, a template column the file
// lacks gets its default. Every table records the template that owns it; Save writes exactly
// the tables owned by a template. A load is staged whole before anything changes, so a failing
// file leaves the workspace as it was.

#include <chrono>

#include <fmt/format.h>

#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/files/standin_document.h"
#include "engine/store/cell_convert.h"
#include "engine/store/row_merge.h"
#include "engine/workspace/workspace.h"

namespace velto::engine {
namespace {

auto workspace_files_logger() { return velto::log::get("velto.engine"); }

struct Template {
  std::string declared;  // the template name tables are owned by
  StandinDocument doc;
};

// Reads a template and settles the name its tables are owned by: the one declared inside, or else
// the file name without folders, so "dir/a.tpl" with no declared name gives "a.tpl".
Template read_template(const std::string& templ) {
  const auto path = text::to_path(templ);
  std::error_code ec;
  // The error_code overload does not throw for a path that cannot be examined, so that case also
  // ends in the "not found" error.
  if (!std::filesystem::is_regular_file(path, ec)) throw RastrEngineError(fmt::format("Шаблон не найден: {}", templ));
  Template t{{}, read_standin_file(path)};
  t.declared = t.doc.template_name.empty() ? text::path_text(path.filename()) : t.doc.template_name;
  return t;
}

// The tables and column definitions of a document, without its rows.
StandinDocument schema_of(const StandinDocument& doc) {
  StandinDocument out{doc.kind, doc.template_name, {}};
  for (const auto& t : doc.tables) {
    StandinTable copy{t.name, t.description, t.key, t.template_name, {}, 0};
    // The column keeps its id and definition but is made with zero rows.
    for (const auto& c : t.columns) copy.columns.emplace_back(c.id(), c.def(), 0);
    out.tables.push_back(std::move(copy));
  }
  return out;
}

// A table may name its own owner inside the template; the template's declared name is the
// fallback.
std::string owner_of(const StandinTable& spec, const Template& templ) {
  return spec.template_name.empty() ? templ.declared : spec.template_name;
}

// Gives a table the template's description, key (when it has none) and missing columns.
void conform(Table& table, const StandinTable& spec, const Template& templ, TableStore& store) {
  // The template's description wins unless it is blank and the table already has one.
  if (!spec.description.empty() || table.description().empty()) table.set_description(spec.description);
  // A key the table already has is kept.
  if (table.key().empty()) table.set_key(spec.key);
  table.set_template_name(owner_of(spec, templ));
  // Columns are only added. One that exists under the same name keeps its present definition, even
  // if the template's differs, and a new one takes its id from the live store.
  for (const Column& c : spec.columns)
    if (table.find(c.name()) < 0) table.add_column(c.def(), store.fresh_id());
}

std::string file_kind(const std::string& file) { return text::to_lower(fs::extension_file(text::to_path(file))); }

// steady_clock keeps the duration right when the system time is changed during the work.
long elapsed_ms(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

void Workspace::load(LoadMode mode, const std::string& file, const std::string& templ) {
  const auto started = std::chrono::steady_clock::now();
  if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 3)
    throw RastrEngineError(fmt::format("Недопустимый режим загрузки {}", static_cast<int>(mode)));

  // Without a data file the template is applied straight to the live store. Load mode clears the
  // store first; the other modes keep the existing tables and add what they lack. The template is
  // read before the clear, so an unreadable one costs no data.
  if (file.empty()) {
    const Template t = read_template(templ);
    if (mode == LoadMode::Load) store_.clear();
    for (const StandinTable& spec : t.doc.tables) {
      Table* table = store_.find_table(spec.name);
      if (!table) table = &store_.add(spec.name);
      conform(*table, spec, t, store_);
      table->selection().select_all();
    }
    last_template_ = t.declared;
    VLOG_DEBUG(workspace_files_logger(), "Рабочая область по шаблону {}: {} таблиц", templ, t.doc.tables.size());
    return;
  }

  StandinDocument doc = read_standin_file(text::to_path(file));
  // With no template the file acts as its own schema. schema_of() makes a separate copy, which
  // matters because the columns of doc are moved out further down while the schema is still in
  // use.
  Template t = templ.empty() ? Template{doc.template_name, schema_of(doc)} : read_template(templ);
  if (t.declared.empty()) t.declared = doc.template_name;

  std::vector<std::unique_ptr<Table>> staged;
  for (const StandinTable& spec : t.doc.tables) {
    const Table* existing = store_.find_table(spec.name);
    // An existing table is cloned so that the merge leaves the live one untouched until put().
    std::unique_ptr<Table> table =
        existing ? existing->clone(mode != LoadMode::Load) : store_.make_table(spec.name);
    conform(*table, spec, t, store_);

    StandinTable* from_file = nullptr;
    for (auto& ft : doc.tables)
      if (ft.name == spec.name) from_file = &ft;
    if (from_file) {
      IncomingRows incoming;
      incoming.rows = from_file->rows;
      for (Column& column : from_file->columns) {
        const Column* described = nullptr;
        for (const Column& c : spec.columns)
          if (c.name() == column.name()) described = &c;
        // A file column is skipped when the template does not describe it or defines it as a
        // formula.
        if (!described || described->is_formula()) continue;
        const int target = table->find(column.name());
        try {
          // Converted to the type of the staged table's column, not the template's, since
          // conform() may have kept an older definition.
          column.change_type(table->column(target).type());
        } catch (const CellConversionError& e) {
          throw RastrEngineError(fmt::format("Файл {} не загружен: значение «{}» поля {} таблицы {} не подходит типу поля",
                                             file, e.value_text, column.name(), spec.name));
        }
        // targets[k] and values[k] belong together, so both are pushed in the same pass.
        incoming.targets.push_back(target);
        incoming.values.push_back(std::move(column));
      }
      try {
        merge_rows(*table, mode, std::move(incoming));
      } catch (const RastrEngineError& e) {
        throw RastrEngineError(fmt::format("Файл {} не загружен: {}", file, e.what()));
      }
    }
    table->selection().select_all();
    staged.push_back(std::move(table));
  }
  // An optional hook may inspect the staged tables before they go live. Its lookup gives null for
  // a table that is not staged, and a returned text stops the load with that text as the reason.
  if (hooks_.refused_data) {
    const auto staged_table = [&staged](std::string_view name) -> const Table* {
      for (const auto& table : staged)
        if (table->name() == name) return table.get();
      return nullptr;
    };
    if (const auto fault = hooks_.refused_data(staged_table))
      throw RastrEngineError(fmt::format("Файл {} не загружен: {}", file, *fault));
  }
  // The store changes from here on, so checks that may refuse the file belong above this line.
  // Tables the template does not describe are left in the store.
  for (auto& table : staged) store_.put(std::move(table));
  last_template_ = t.declared;
  VLOG_DEBUG(workspace_files_logger(), "Загружен файл {} по шаблону {} (режим {}): {} таблиц за {} мс", file, templ,
             static_cast<int>(mode), staged.size(), elapsed_ms(started));
}

void Workspace::save(const std::string& file, const std::string& templ) {
  const auto started = std::chrono::steady_clock::now();
  // The template must exist even when it is about to be overwritten below, because the owner name
  // comes from it.
  const Template t = read_template(templ);
  std::vector<TableOut> out;
  auto all_columns = [](const Table& table, bool with_formulas) {
    std::vector<int> columns;
    for (int c = 0; c < table.column_count(); ++c)
      if (with_formulas || !table.column(c).is_formula()) columns.push_back(c);
    return columns;
  };

  if (file.empty()) {
    for (int i = 0; i < store_.count(); ++i) {
      const Table& table = store_.at(i);
      // A template keeps formula columns as part of the schema; data files leave them out.
      if (table.template_name() == t.declared) out.push_back({&table, all_columns(table, true)});
    }
    write_file_atomically(text::to_path(templ), write_standin(kTemplateKind, t.declared, out, true));
    VLOG_DEBUG(workspace_files_logger(), "Сохранён шаблон {}: {} таблиц", templ, out.size());
    return;
  }

  // The template's tables in its order (empty ones for tables not in the workspace), then the
  // other tables the template owns, in workspace order.
  TableStore empty_tables;
  for (const StandinTable& spec : t.doc.tables) {
    const Table* table = store_.find_table(spec.name);
    // A table of this name that belongs to another template is left out altogether, not written as
    // an empty one.
    if (table && table->template_name() != owner_of(spec, t)) continue;
    if (!table) {
      Table& blank = empty_tables.add(spec.name);
      blank.set_description(spec.description);
      blank.set_key(spec.key);
      blank.set_template_name(owner_of(spec, t));
      for (const Column& c : spec.columns) empty_tables.add_column(blank, c.def());
      table = &blank;
    }
    TableOut o{table, {}};
    for (const Column& c : spec.columns) {
      // Columns follow the template's order. A column the workspace table lacks is passed over,
      // and so are formulas.
      const int index = table->find(c.name());
      if (index >= 0 && !table->column(index).is_formula()) o.columns.push_back(index);
    }
    out.push_back(std::move(o));
  }
  for (int i = 0; i < store_.count(); ++i) {
    const Table& table = store_.at(i);
    // Tables listed in the template were dealt with in the loop above, so taking them here again
    // would write them twice.
    if (table.template_name() != t.declared || t.doc.find(table.name())) continue;
    out.push_back({&table, all_columns(table, false)});
  }
  // The output kind follows the file's extension in lower case, so the case used in the name does
  // not matter.
  write_file_atomically(text::to_path(file), write_standin(file_kind(file), t.declared, out, false));
  VLOG_DEBUG(workspace_files_logger(), "Сохранён файл {} по шаблону {}: {} таблиц за {} мс", file, templ, out.size(),
             elapsed_ms(started));
}

void Workspace::new_file(const std::string& templ) {
  const Template t = read_template(templ);
  for (const StandinTable& spec : t.doc.tables) {
    const int index = store_.find(spec.name);
    // Existing tables are reset and missing ones added, while tables the template does not name
    // stay as they are.
    Table& table = index >= 0 ? store_.reset(index) : store_.add(spec.name);
    conform(table, spec, t, store_);
  }
  last_template_ = t.declared;
  VLOG_DEBUG(workspace_files_logger(), "Новый файл по шаблону {}: {} таблиц", templ, t.doc.tables.size());
}

}  // namespace velto::engine
