// Each shipped test task run over the sample models through the pool, and every output it writes
// read as the engineer who signs it: the workbooks and documents hold only possible numbers, the note
// names only real violations and every real one, cites only situations that exist (and were modelled,
// where it gives their results) and figures that exist, and the drawings show every node name of
// their area and a flow on every branch. The whole run folder is kept in the build tree's
// test-artifacts/runs/<mark>/ for a person to look at.

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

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
