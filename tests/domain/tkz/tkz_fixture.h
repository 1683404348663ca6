#pragma once
// A short-circuit model made through the engine interface: two sources feed the 110 kV node 3 over
// two lines; each path (source and line) has X/R = 5 and the second path twice the impedance of the
// first, so node 3 is fed two thirds by line (1,3) and one third by line (3,2). A 110/35 kV
// transformer (3,4) leads to node 4, where nothing feeds back.

#include <filesystem>
#include <memory>

#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/tkz/tkz_data_repository.h"
#include "infrastructure/rastr/rastr_file.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/regime/network_workspace.h"
#include "support/regime/short_circuit_workspace.h"
#include "support/temp_dir.h"

namespace velto::tkz::test {

inline engine::ShortCircuitInputs two_source_inputs() {
  using namespace engine;
  ShortCircuitInputs in;
  auto node = [](std::int64_t ny, std::int64_t tip, double uhom) {
    NetworkNode n;
    n.number = ny;
    n.tip = tip;
    n.nominal_kv = uhom;
    n.setpoint_kv = uhom;
    n.voltage_kv = uhom;
    n.area = 1;
    n.territory = 1;
    return n;
  };
  in.network.nodes = {node(1, 0, 110), node(2, 2, 110), node(3, 1, 110), node(4, 1, 35)};
  auto branch = [](std::int64_t ip, std::int64_t iq, double r, double x, double ratio = 0) {
    NetworkBranch b;
    b.from = ip;
    b.to = iq;
    b.r_ohm = r;
    b.x_ohm = x;
    b.ratio = ratio;
    return b;
  };
  // Line (3,2) is written from the fault node, so its currents are read at its start.
  in.network.branches = {branch(1, 3, 2, 10), branch(3, 2, 4, 20), branch(3, 4, 1, 20, 35.0 / 110.0)};
  NetworkGenerator g1, g2;
  g1.number = 1;
  g1.node = 1;
  g2.number = 2;
  g2.node = 2;
  in.network.generators = {g1, g2};
  in.nodes = {{}, {}, {}, {false, 0, 0}};
  in.branches = {{6, 30, 0, true}, {12, 60, 0, true}, {3, 60, 0, false}};
  in.generators = {{1, 5, 1, 5}, {2, 10, 2, 10}};
  return in;
}

// The model (of `inputs`, the two sources by default) saved as .rst in `folder` and loaded, with names given
// to the nodes.
inline std::unique_ptr<rastr::RastrModelTKZ> two_source_model(const std::filesystem::path& folder,
                                                              const std::string& stem = "Модель 2026",
                                                              const engine::ShortCircuitInputs& inputs = two_source_inputs()) {
  rastr::TemplateMap map;
  for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
    map[std::string(name)] = text::to_path(velto::test::rastr_template(std::string(extension)));
  rastr::RastrFile::patterns = map;
  const auto path = folder / text::to_path(stem + ".rst");
  auto ws = velto::test::short_circuit_workspace_of(inputs);
  ws->save(text::path_text(path), velto::test::rastr_template("rst"));
  auto rm = std::make_unique<rastr::RastrModelTKZ>(path);
  rm->fl.load();
  rm->tb->node().set_array("ny,name", {{Value{std::int64_t{1}}, Value{std::string("ПС Альфа")}},
                                       {Value{std::int64_t{2}}, Value{std::string("ПС Бета")}},
                                       {Value{std::int64_t{3}}, Value{std::string("ПС Гамма")}},
                                       {Value{std::int64_t{4}}, Value{std::string("ПС Гамма")}}});
  return rm;
}

// The results of "Модель 2026" (rm_id 1) and "Модель 2030" (rm_id 2), every node calculated, stored in
// the work database `db` with their Models rows.
inline void store_two_source_results(const std::filesystem::path& folder, const std::filesystem::path& db) {
  const char* stems[] = {"Модель 2026", "Модель 2030"};
  for (std::int64_t id = 1; id <= 2; ++id) {
    auto model = two_source_model(folder, stems[id - 1]);
    model->id = id;
    model->ensure_tkz_calculated("ny>0");
    TKZSaveToDB::save_to_db(db, *model);
  }
  rastr::RastrFile::patterns.reset();
  const auto v = [](auto x) { return Value{x}; };
  sql::SaveOptions options;
  options.if_exists = sql::IfExists::Append;
  sql::save_to_sqlite(db, "Models",
                      DataTable::from_rows({"rm_id", "Имя файла", "Год"},
                                           {{v(std::int64_t{1}), v(std::string("Модель 2026")), v(std::string("2026"))},
                                            {v(std::int64_t{2}), v(std::string("Модель 2030")), v(std::string("2030"))}}),
                      options);
}

}  // namespace velto::tkz::test
