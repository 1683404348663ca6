// Each shipped test task run over the sample models through the pool, and every output it writes
// read as the engineer who signs it: the workbooks and documents hold only possible numbers, the note
// names only real violations and every real one, cites only situations that exist (and were modelled,
// where it gives their results) and figures that exist, and the drawings show every node name of
// their area and a flow on every branch. The whole run folder is kept in the build tree's
// test-artifacts/runs/<mark>/ for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "application/modules/calc_disables_steps.h"
#include "infrastructure/dxf/svg_picture.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "support/run_output_checks.h"
#include "support/shipped_sample_task.h"
#include "support/external_program.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"
#include "support/test_rm_tasks.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

std::vector<stdfs::path> outputs(const stdfs::path& run_folder, const std::string& extension) {
  std::vector<stdfs::path> found;
  for (const auto& entry : stdfs::recursive_directory_iterator(run_folder))
    if (entry.is_regular_file() && entry.path().extension() == extension) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }

bool has_table(const stdfs::path& db, const std::string& table) {
  return as_int(rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'").at(0, 0)) > 0;
}

// The situations of a calc or static run by their code, with whether their regime was modelled.
std::map<std::string, bool> situations(const stdfs::path& db) {
  std::map<std::string, bool> modelled;
  if (!has_table(db, "Actions")) return modelled;
  for (const auto& row : rows(db, "SELECT \"Номер СРС\" FROM Actions")) modelled[as_text(row[0])] = true;
  if (has_table(db, "NOT_MODELED"))
    for (const auto& row : rows(db, "SELECT a.\"Номер СРС\" FROM NOT_MODELED n JOIN Actions a ON a.rm_id = n.rm_id AND "
                                    "a.comb_id = n.comb_id AND a.action_id = n.action_id"))
      modelled[as_text(row[0])] = false;
  return modelled;
}

constexpr const char* kElement = "\"Контролируемые элементы\"";

// The elements whose stored loading is over the limit that applies to its situation (its "Контроль
// ДТН": АДТН after a disturbance, ДДТН otherwise), and those of the voltage and section tables.
std::set<std::string> real_violations(const stdfs::path& db) {
  std::set<std::string> names;
  const auto loading = [&](const char* table, const char* zag, const char* zag_av) {
    if (!has_table(db, table)) return;
    for (const auto& row : rows(db, std::string("SELECT t.") + kElement + ", t." + zag + ", t." + zag_av +
                                        ", c.\"Контроль ДТН\" FROM " + table +
                                        " t JOIN Combinations c ON c.rm_id = t.rm_id AND c.comb_id = t.comb_id")) {
      const Value& level = row[as_text(row[3]) == "АДТН" ? 2 : 1];
      if (is_number(level) && as_double(level) > 100.0) names.insert(as_text(row[0]));
    }
  };
  loading("HIGH_I", "i_zag", "i_zag_av");
  loading("HIGH_S", "s_zag", "s_zag_av");
  for (const char* table : {"LOW_U", "HIGH_U", "HIGH_SECTION"})
    if (has_table(db, table))
      for (const auto& row : rows(db, std::string("SELECT DISTINCT ") + kElement + " FROM " + table))
        names.insert(as_text(row[0]));
  return names;
}

// The scheme types calculated and, by type, the kinds with a real violation there (loadings judged
// as real_violations judges them).
test::StoredFindings stored_findings(const stdfs::path& db) {
  test::StoredFindings stored;
  if (!has_table(db, "Combinations")) return stored;
  for (const auto& row : rows(db, "SELECT DISTINCT \"Тип СРС\" FROM Combinations"))
    stored.calculated_types.insert(as_text(row[0]));
  const auto joined = [](const std::string& table, const std::string& columns) {
    return "SELECT c.\"Тип СРС\"" + columns + " FROM " + table +
           " t JOIN Combinations c ON c.rm_id = t.rm_id AND c.comb_id = t.comb_id";
  };
  const auto loading = [&](const char* table, const char* zag, const char* zag_av) {
    if (!has_table(db, table)) return;
    for (const auto& row : rows(db, joined(table, std::string(", t.") + zag + ", t." + zag_av + ", c.\"Контроль ДТН\""))) {
      const Value& level = row[as_text(row[3]) == "АДТН" ? 2 : 1];
      if (is_number(level) && as_double(level) > 100.0) stored.violated_kinds[as_text(row[0])].insert(table);
    }
  };
  loading("HIGH_I", "i_zag", "i_zag_av");
  loading("HIGH_S", "s_zag", "s_zag_av");
  for (const char* table : {"LOW_U", "HIGH_U", "HIGH_SECTION", "NOT_MODELED"})
    if (has_table(db, table))
      for (const auto& row : rows(db, joined(table, "")))
        stored.violated_kinds[as_text(row[0])].insert(table);
  return stored;
}

using SituationIds = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// The model of every drawn situation, saved as "[rm_comb_action Model stem] …​.rg2", by its ids.
std::map<SituationIds, stdfs::path> situation_models(const stdfs::path& run_folder) {
  static const std::regex ids(R"(^\[([0-9]+)_([0-9]+)_([0-9]+) )");
  std::map<SituationIds, stdfs::path> models;
  for (const auto& path : outputs(run_folder, ".rg2")) {
    const std::string name = text::path_text(path.filename());
    std::smatch found;
    if (std::regex_search(name, found, ids))
      models[{std::stoll(found[1]), std::stoll(found[2]), std::stoll(found[3])}] = path;
  }
  return models;
}

std::string situation_text(const SituationIds& ids) {
  return std::to_string(std::get<0>(ids)) + "_" + std::to_string(std::get<1>(ids)) + "_" + std::to_string(std::get<2>(ids));
}

// The rows of a stored table of one situation that meet `condition`.
DataTable situation_rows(const stdfs::path& db, const std::string& columns, const std::string& table, const SituationIds& ids,
                         const std::string& condition = "1") {
  return rows(db, "SELECT " + columns + " FROM " + table + " WHERE (" + condition + ") AND rm_id = " +
                      std::to_string(std::get<0>(ids)) + " AND comb_id = " + std::to_string(std::get<1>(ids)) +
                      " AND action_id = " + std::to_string(std::get<2>(ids)));
}

// A model table's rows of a selection, none when the selection takes nothing.
Rows model_rows(rastr::RastrModel& rm, const char* table, const std::string& columns, const std::string& selection) {
  const auto frame = (*rm.tb)(table).get_df(columns, selection);
  Rows found;
  if (frame)
    for (const auto& row : *frame) {
      Row values;
      for (std::size_t c = 0; c < frame->column_count(); ++c) values.push_back(row[c]);
      found.push_back(std::move(values));
    }
  return found;
}

// The stored current of every controlled node of a drawn situation is the sum of the currents flowing into
// it in the situation's saved model (a branch's end current where its power flows from start to end, its
// start current where it flows back), and every node that current flows into has its row.
std::vector<std::string> node_current_faults(const stdfs::path& db, const std::map<SituationIds, stdfs::path>& models) {
  std::vector<std::string> faults;
  if (!has_table(db, "Save_node_i")) return {"no node currents were stored"};
  std::size_t compared = 0;
  for (const auto& [ids, path] : models) {
    std::map<std::int64_t, double> stored;
    for (const auto& row : situation_rows(db, "ny, \"I_макс_узла,А\"", "Save_node_i", ids))
      if (as_text(row[0]).find(' ') == std::string::npos) stored[std::stoll(as_text(row[0]))] = as_double(row[1]);
    if (stored.empty()) continue;  // a situation that requires no grid construction
    rastr::RastrModel rm(path);
    rm.fl.load();
    std::map<std::int64_t, double> inflow;
    for (const auto& row : model_rows(rm, "vetv", "ip,iq,ib,ie,pl_ip", "")) {
      if (as_double(row[4]) >= 0) inflow[as_int(row[1])] += as_double(row[3]);
      else inflow[as_int(row[0])] += as_double(row[2]);
    }
    const bool by_max_i = (*rm.tb)("node").check_field("control_max_i", false) &&
                          !model_rows(rm, "node", "ny", "control_max_i").empty();
    for (const auto& row : model_rows(rm, "node", "ny", by_max_i ? "control_max_i" : "all_control")) {
      const std::int64_t ny = as_int(row[0]);
      const double expected = inflow[ny];
      const auto found = stored.find(ny);
      const double got = found == stored.end() ? 0.0 : found->second;
      ++compared;
      if (std::fabs(got - expected) > 0.5 + 1e-4 * expected)
        faults.push_back("situation " + situation_text(ids) + ": node " + std::to_string(ny) + " stored " +
                         std::to_string(got) + " A, " + std::to_string(expected) + " A flow into it");
    }
  }
  if (compared == 0) faults.push_back("no stored node current could be compared with a saved situation model");
  return faults;
}

// The violations stored for a drawn situation are those of its saved model at the situation's level: no
// stored loading over 100 % where the model's is not, none missing where it is; the voltages and sections
// stored are those that break their limits, every one of them. Each stored row also holds numbers that
// break the limits they are stored with.
std::vector<std::string> stored_violation_faults(const stdfs::path& db, const std::map<SituationIds, stdfs::path>& models) {
  std::vector<std::string> faults;
  const auto stored_keys = [&](const char* table, const std::string& condition, const SituationIds& ids) {
    std::set<std::string> keys;
    if (!has_table(db, table)) return keys;
    for (const auto& row : situation_rows(db, "s_key", table, ids, condition))
      keys.insert(as_text(row[0]));
    return keys;
  };
  const auto model_keys = [](rastr::RastrModel& rm, const char* table, const char* key, const std::string& selection) {
    std::set<std::string> keys;
    for (const auto& row : model_rows(rm, table, key, selection)) keys.insert(as_text(row[0]));
    return keys;
  };
  const auto compare = [&](const SituationIds& ids, const char* what, const std::set<std::string>& stored,
                           const std::set<std::string>& model) {
    for (const auto& key : stored)
      if (!model.contains(key)) faults.push_back("situation " + situation_text(ids) + ": " + what + " " + key + " stored, not in the model");
    for (const auto& key : model)
      if (!stored.contains(key)) faults.push_back("situation " + situation_text(ids) + ": " + what + " " + key + " of the model not stored");
  };
  for (const auto& [ids, path] : models) {
    const DataTable level = rows(db, "SELECT \"Контроль ДТН\" FROM Combinations WHERE rm_id = " + std::to_string(std::get<0>(ids)) +
                                         " AND comb_id = " + std::to_string(std::get<1>(ids)));
    if (level.row_count() == 0) continue;
    const bool emergency = as_text(level.at(0, 0)) == "АДТН";
    if (has_table(db, "NOT_MODELED") && situation_rows(db, "1", "NOT_MODELED", ids).row_count() > 0) continue;
    rastr::RastrModel rm(path);
    rm.fl.load();
    const std::string zag = emergency ? "i_zag_av" : "i_zag";
    compare(ids, "overloaded branch", stored_keys("HIGH_I", zag + " > 100", ids),
            model_keys(rm, "vetv", "s_key", "all_control & " + zag + " > 100"));
    compare(ids, "low voltage", stored_keys("LOW_U", "1", ids),
            model_keys(rm, "node", "ny", emergency ? "all_control & vras<umin_av & !sta" : "all_control & vras<umin & !sta"));
    compare(ids, "high voltage", stored_keys("HIGH_U", "1", ids),
            model_keys(rm, "node", "ny",
                       emergency ? "all_control & umax_av<vras & umax_av>0 & !sta" : "all_control & umax<vras & umax>0 & !sta"));
    // The saved models of the drawings hold no sections.
    if (rm.tb->find("sechen") >= 0)
      compare(ids, "section", stored_keys("HIGH_SECTION", "1", ids), model_keys(rm, "sechen", "ns", "control & psech > pmax"));
  }
  // The stored numbers themselves: a stored voltage or flow at or within the limit it is stored with reads
  // as no violation.
  const std::pair<const char*, std::string> tables[] = {
      {"LOW_U", "NOT (vras < CASE c.\"Контроль ДТН\" WHEN 'АДТН' THEN t.umin_av ELSE t.umin END)"},
      {"HIGH_U", "NOT (vras > CASE c.\"Контроль ДТН\" WHEN 'АДТН' THEN t.umax_av ELSE t.umax END)"},
      {"HIGH_SECTION", "NOT (psech > pmax)"}};
  for (const auto& [table, within] : tables) {
    if (!has_table(db, table)) continue;
    for (const auto& row : rows(db, std::string("SELECT t.") + kElement + ", t.rm_id, t.comb_id, t.action_id FROM " + table +
                                        " t JOIN Combinations c ON c.rm_id = t.rm_id AND c.comb_id = t.comb_id WHERE " + within))
      faults.push_back(std::string(table) + ": «" + as_text(row[0]) + "» of situation " + as_text(row[1]) + "_" +
                       as_text(row[2]) + "_" + as_text(row[3]) + " is stored within its limit");
  }
  return faults;
}

// The node names and the number of branches of each sample model, by file stem.
struct ModelGraph {
  std::set<std::string> node_names;
  std::size_t branches = 0;
};

std::map<std::string, ModelGraph> sample_graphs(const stdfs::path& folder) {
  std::map<std::string, ModelGraph> graphs;
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  for (const auto& entry : stdfs::directory_iterator(folder)) {
    if (entry.path().extension() != ".rg2") continue;
    rastr::RastrModel rm(entry.path());
    rm.fl.load();
    ModelGraph graph;
    for (const auto& row : (*rm.tb)("node").table().write_safe_array("name")) graph.node_names.insert(as_text(row[0]));
    graph.branches = (*rm.tb)("vetv").table().write_safe_array("ip").size();
    graphs[text::path_text(entry.path().stem())] = std::move(graph);
  }
  rastr::RastrFile::patterns.reset();
  return graphs;
}

// A drawing of a situation: every node name of its model there, whole inside the picture (an upright
// text's width taken as 0.6 of its size per letter), and a flow, P and Q at both ends, on every branch.
std::vector<std::string> drawing_faults(const stdfs::path& svg, const ModelGraph& graph) {
  std::vector<std::string> faults;
  const std::string file = text::path_text(svg.filename());
  const auto picture = dxf::test::read_svg(svg);
  if (!picture.parsed) return {file + ": not a readable SVG"};
  for (const auto& name : graph.node_names)
    if (!picture.has_text(name)) faults.push_back(file + ": the node name «" + name + "» is not drawn");
  static const std::regex flow(R"(-?[0-9]+\.[0-9]{2})");
  std::size_t flows = 0;
  for (std::size_t i = 0; i < picture.texts.size(); ++i) {
    const auto& place = picture.text_places[i];
    flows += std::regex_match(picture.texts[i], flow);
    if (place.rotation != 0) continue;
    const double width = 0.6 * place.size * static_cast<double>(text::utf8_length(picture.texts[i]));
    if (place.x < -0.5 || place.y - place.size < -0.5 || place.x + width > picture.width + 0.5 ||
        place.y > picture.height + 0.5)
      faults.push_back(file + ": the text «" + picture.texts[i] + "» is cut by the picture's edge");
  }
  // Node voltages are numbers of that form too: at least four flows a branch remain beside them.
  if (flows < 4 * graph.branches + graph.node_names.size())
    faults.push_back(file + ": " + std::to_string(flows) + " numbers for " + std::to_string(graph.branches) +
                     " branches and " + std::to_string(graph.node_names.size()) + " nodes");
  return faults;
}

class ModuleTaskOutputs : public test::RunTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    // As the program's start installs them: the note's sections of the table options.
    test::install_program_run_parts();
    test::copy_test_rm_samples(models_dir());
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The shipped task of the module over the copy of the samples, two model processes at once.
  std::optional<TaskAll> shipped_task(const std::string& mark) const { return test::shipped_sample_task(mark, models_dir()); }

  // The run folder kept for people, the previous run's copy replaced.
  static void keep(const stdfs::path& run_folder, const std::string& mark) {
    const auto kept = test::artifacts_dir() / "runs" / mark;
    std::error_code ignored;
    stdfs::remove_all(kept, ignored);
    stdfs::create_directories(kept.parent_path());
    stdfs::copy(run_folder, kept, stdfs::copy_options::recursive);
  }
};

TEST_P(ModuleTaskOutputs, EveryOutputReadsAsAnEngineerCanSignIt) {
  const std::string mark = GetParam();
  // The calc task draws its situations into the figures document.
  if (mark == "calc" && !test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  const auto task = shipped_task(mark);
  ASSERT_TRUE(task) << "no shipped test task of " << mark;
  const CalculationResult result = CalculationService::execute(mark, *task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const stdfs::path run = *result.results_dir;
  keep(run, mark);

  std::vector<std::string> faults;
  const auto take = [&](std::vector<std::string> found) {
    for (auto& fault : found) faults.push_back(std::move(fault));
  };

  for (const auto& book : outputs(run, ".xlsx")) take(test::workbook_faults(book));

  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");
  const auto modelled = situations(db);
  const auto violations = real_violations(db);
  test::TempDir work("velto-outputs");
  std::string note_text;
  int read_by_libreoffice = 0;
  for (const auto& document : outputs(run, ".docx")) {
    const std::string file = text::path_text(document.filename());
    const std::string own = test::docx_text(document);
    take(test::text_number_faults(own, file));
    take(test::violation_sentence_faults(own, file));
    if (const auto independent = test::libreoffice_text(document, work.path())) {
      take(test::text_number_faults(*independent, file + " (LibreOffice)"));
      take(test::violation_sentence_faults(*independent, file + " (LibreOffice)"));
      ++read_by_libreoffice;
      test::keep_first_pages(document, work.path(), test::artifacts_dir() / "runs" / mark);
    } else {
      faults.push_back(file + ": LibreOffice and pdftotext could not read it");
    }
    if (own.find("Нарушения параметров") != std::string::npos || own.find("Отклонения параметров") != std::string::npos ||
        own.find("выявлены отклонения параметров") != std::string::npos)
      note_text += own;
  }

  // The drawings of situations, named "[rm_comb_action Model stem] …".
  const auto graphs = sample_graphs(models_dir());
  std::size_t drawings = 0;
  for (const auto& svg : outputs(run, ".svg")) {
    const std::string name = text::path_text(svg.filename());
    for (const auto& [stem, graph] : graphs) {
      if (name.find(stem) == std::string::npos) continue;
      take(drawing_faults(svg, graph));
      ++drawings;
      break;
    }
  }

  if (mark == "calc") {
    ASSERT_FALSE(note_text.empty()) << "the calc task wrote no explanatory note";
    // Node currents and violations against the saved models of the drawn situations.
    const auto models = situation_models(run);
    EXPECT_FALSE(models.empty()) << "the calc task saved no situation model";
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    take(node_current_faults(db, models));
    take(stored_violation_faults(db, models));
    rastr::RastrFile::patterns.reset();
    // The node table of the equipment section is captioned as such, apart from the branch table.
    if (note_text.find("токовая загрузка узлов") == std::string::npos)
      faults.push_back("the note's node-current table is not captioned «(токовая загрузка узлов)»");
    EXPECT_GT(drawings, 0u) << "the calc task drew no situation";
    // Situations cited exist; those whose results the note gives were modelled.
    static const std::regex code(R"((^|[^0-9.])([0-9]{3,6}\.[0-9]+\.[0-9]+)($|[^0-9.]))");
    std::istringstream lines(note_text);
    for (std::string line; std::getline(lines, line);) {
      // A situation heads its violations as "(номер СРС 2663.6.1, рисунок …):".
      const bool gives_results =
          !test::named_violation_elements(line).empty() || line.find("номер СРС") != std::string::npos;
      for (auto it = std::sregex_iterator(line.begin(), line.end(), code); it != std::sregex_iterator(); ++it) {
        const std::string cited = (*it)[2];
        const auto found = modelled.find(cited);
        if (found == modelled.end()) faults.push_back("the note cites a situation that does not exist: " + cited);
        else if (gives_results && !found->second)
          faults.push_back("the note gives results of a situation that was not modelled: " + cited + " in «" + line + "»");
      }
    }
    // Every figure cited is in a document of figures.
    static const std::regex cited_figure(R"(рисунок ([^ ,)_][^ ,)]*))");
    static const std::regex caption(R"((^|\n)Рисунок ([^ ]+) )");
    std::set<std::string> figures;
    for (const auto& document : outputs(run, ".docx")) {
      const std::string own = test::docx_text(document);
      for (auto it = std::sregex_iterator(own.begin(), own.end(), caption); it != std::sregex_iterator(); ++it)
        figures.insert((*it)[2]);
    }
    for (auto it = std::sregex_iterator(note_text.begin(), note_text.end(), cited_figure); it != std::sregex_iterator(); ++it)
      if (!figures.contains((*it)[1])) faults.push_back("the note cites a figure no document holds: " + std::string((*it)[1]));
    // The summing-up statements follow what was found; types never calculated are not "не выявлены".
    const auto stored = stored_findings(db);
    take(test::note_statement_faults(note_text, stored, "the note"));
    EXPECT_FALSE(stored.calculated_types.contains("РО")) << "the check of a type without situations needs one";
    // Every real violation is named; a run without any says so.
    for (const auto& name : violations)
      if (note_text.find(name) == std::string::npos) faults.push_back("a violation the note does not name: " + name);
    EXPECT_FALSE(violations.empty()) << "the calc test task should show a violation of each kind";
  }
  EXPECT_TRUE(faults.empty()) << joined(faults);
  std::cout << mark << ": " << outputs(run, ".xlsx").size() << " workbooks, " << read_by_libreoffice
            << " documents read by LibreOffice too, " << drawings << " drawings, " << modelled.size() << " situations, " << violations.size()
            << " elements in violation\n";
}

INSTANTIATE_TEST_SUITE_P(ShippedTasks, ModuleTaskOutputs, ::testing::Values("calc", "edit", "static", "tkz"));

}  // namespace
}  // namespace velto
