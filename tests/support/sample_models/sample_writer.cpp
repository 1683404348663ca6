/*
 * Drives the calculation engine to turn a description into files on disk. Each regime gets a fresh
 * workspace that goes through a fixed order: create the templates, fill the tables, calculate,
 * save. A regime marked for short circuits repeats this in a second workspace, and the trajectory
 * is filled and saved without a calculation. Separately, the combinations example is written cell
 * by cell to a workbook.
 */
#include "engine/calculations/engine_calculations.h"
#include "support/sample_models/sample_writer.h"

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/regime/network_workspace.h"
#include "support/sample_models/sample_tables.h"
#include "support/sample_models/sample_trajectory.h"

#include <fmt/format.h>

namespace velto::test::sample {

namespace {

void put_tables(engine::IRastr& ws, const std::vector<TableRows>& tables) {
  for (const auto& t : tables) {
    // The skip is silent: rows for a table the workspace lacks are dropped without an error.
    if (ws.tables().find(t.table) < 0) continue;  // not part of this template
    ws.tables().item(t.table)->read_safe_array(engine::LoadMode::Load, t.columns, t.rows);
  }
}

void calculate(engine::IRastr& ws, const Regime& regime) {
  // Zero means success. The second attempt, with "p", runs only after the first fails, and the
  // throw needs both to fail. Files saved before the throw stay in the folder.
  if (ws.rgm("") != 0 && ws.rgm("p") != 0)
    throw RuntimeError(fmt::format("Режим «{}» не сходится", regime.file));
  ws.calc_idop(regime.temperature, 0.0, "");
}

std::filesystem::path save(engine::IRastr& ws, const std::filesystem::path& folder, const Regime& regime,
                           const std::string& kind) {
  // The kind is appended as text, not set as an extension, so a name with a dot survives: "a.1"
  // gives "a.1.rg2".
  const auto path = folder / text::to_path(regime.file + "." + kind);
  ws.save(text::path_text(path), rastr_template(kind));
  return path;
}

}  // namespace

std::vector<std::filesystem::path> write_sample_models(const Description& description,
                                                       const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> written;
  for (const auto& regime : description.regimes) {
    const auto files = build_sample_files(description, regime, false);
    engine::Workspace ws(engine::engine_calculations());
    // Must come before put_tables, which fills only tables that already exist.
    for (const char* kind : {"rg2", "sch", "grf"}) ws.new_file(rastr_template(kind));
    put_tables(ws, files.model);
    put_tables(ws, files.sections);
    put_tables(ws, files.graphics);
    calculate(ws, regime);
    for (const char* kind : {"rg2", "sch", "grf"}) written.push_back(save(ws, folder, regime, kind));

    if (!regime.short_circuit) continue;
    // The rows are built again with the short-circuit flag, and only the model tables go in.
    const auto sc_files = build_sample_files(description, regime, true);
    engine::Workspace sc(engine::engine_calculations());
    sc.new_file(rastr_template("rst"));
    put_tables(sc, sc_files.model);
    calculate(sc, regime);
    written.push_back(save(sc, folder, regime, "rst"));
  }
  // An empty file name means the description has no trajectory to write.
  if (!description.trajectory.file.empty()) {
    engine::Workspace ws(engine::engine_calculations());
    ws.new_file(rastr_template("ut2"));
    put_tables(ws, trajectory_tables(description.trajectory));
    const auto path = folder / text::to_path(description.trajectory.file + ".ut2");
    ws.save(text::path_text(path), rastr_template("ut2"));
    written.push_back(path);
  }
  return written;
}

std::filesystem::path write_combinations_example(const Description& description, const std::filesystem::path& folder) {
  const CombinationsExample& example = description.combinations_example;
  auto book = xlsx::Workbook::create();
  auto& sheet = book.add_sheet(example.sheet);
  // Indexes count from zero but sheet cells from one: rows[0][2] lands in row 1, column 3. Empty
  // texts leave their cells unset.
  for (std::uint32_t r = 0; r < example.rows.size(); ++r)
    for (std::uint32_t c = 0; c < example.rows[r].size(); ++c)
      if (!example.rows[r][c].empty()) sheet.set_value(r + 1, c + 1, example.rows[r][c]);
  std::filesystem::create_directories(folder);
  const auto path = folder / text::to_path(example.file);
  book.save(path);
  return path;
}

}  // namespace velto::test::sample
