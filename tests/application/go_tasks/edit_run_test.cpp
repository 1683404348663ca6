// One edit task over the four sample models through the real pool: filter, workbook edit with every
// sheet kind, import from another model, comparison, table printout and save as. The saved models
// carry the edits, and every workbook written reads back and converts to PDF.

#include <gtest/gtest.h>

#include <algorithm>

#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/external_program.h"
#include "support/regime/network_workspace.h"
#include "support/test_artifacts.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using xlsx::CellValue;

// The order is relied on below: indexes 0 and 1 are winter, 2 and 3 summer, and the odd ones are
// minimum models. The baseline vectors use the same indexes.
const std::vector<std::string> kStems{"Зимний максимум 2026 (минус 25°C)", "Зимний минимум 2026 (минус 25°C)",
                                      "Летний максимум 2026 (25°C)", "Летний минимум 2026 (25°C)"};

// Keeps the texts and drops the positions, for checks that only ask whether something is on the
// sheet.
std::vector<std::string> sheet_texts(const xlsx::Worksheet& ws) {
  std::vector<std::string> out;
  ws.for_each_cell([&](xlsx::CellRef, const CellValue& value) { out.push_back(xlsx::to_display_text(value)); });
  return out;
}

// Compares whole cells, so looking for "5" is not satisfied by "55".
bool holds_text(const std::vector<std::string>& cells, const std::string& text) {
  return std::find(cells.begin(), cells.end(), text) != cells.end();
}

// The template map is static and shared by all models of the process, so it has to be set before a
// model is opened and is reset in TearDown.
void use_shipped_templates() {
  rastr::TemplateMap map;
  for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
    map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
  rastr::RastrFile::patterns = map;
}

// Reads the value from the file on disk through a newly loaded model, so it shows what was really
// saved. The templates are set on each call, so the result does not depend on what ran before.
double node_value(const stdfs::path& path, const std::string& field, int ny) {
  use_shipped_templates();
  rastr::RastrModelGOST model(path);
  model.fl.load();
  return as_double((*model.tb)("node").get_value_column_by_sel(field, "ny=" + std::to_string(ny)));
}

// Prepares the sample models, a separate model to import from and a workbook of edits, and notes
// the values before the run. The edits touch different nodes or fields, so each value checked
// afterwards points to a single source.
class EditRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    // USER outlives the test, so the value is kept here and put back in TearDown whatever the run
    // does to it.
    saved_processors_ = USER.general.max_processors;
    stdfs::create_directories(models_dir());
    const auto samples = test::source_root() / "help" / "test_rm";
    for (const auto& stem : kStems)
      stdfs::copy_file(samples / text::to_path(stem + ".rg2"), models_dir() / text::to_path(stem + ".rg2"));
    // The model imported from: node 5 and 6 with their own reactive loads.
    stdfs::create_directories(source_dir_ / "other");
    other_ = source_dir_ / "other" / text::to_path("источник.rg2");
    // A copy of the first sample, so the nodes match and the import differs from the winter
    // maximum model only in the two loads changed below.
    stdfs::copy_file(samples / text::to_path(kStems[0] + ".rg2"), other_);
    use_shipped_templates();
    {
      // The inner scope ends the model's life as soon as it is saved.
      rastr::RastrModelGOST other(other_);
      other.fl.load();
      (*other.tb)("node").set_value_by_sel("ny=5", "qn", Value{99.0});
      (*other.tb)("node").set_value_by_sel("ny=6", "qn", Value{88.0});
      other.fl.save(other_);
    }
    for (const auto& stem : kStems) {
      // Baselines are taken before the run and in the order of kStems, so pn5_[i] and qn6_[i]
      // belong to model i.
      pn5_.push_back(node_value(model(stem), "pn", 5));
      qn6_.push_back(node_value(model(stem), "qn", 6));
    }
    workbook_ = source_dir_ / text::to_path("изменения.xlsx");
    // Has to come after other_ is set, because the import sheet stores that path.
    write_edit_workbook();
  }
  // Process-wide settings are put back first and the base clean-up comes last.
  void TearDown() override {
    USER.general.max_processors = saved_processors_;
    rastr::RastrFile::patterns.reset();
    RunTest::TearDown();
  }

  stdfs::path model(const std::string& stem) const { return models_dir() / text::to_path(stem + ".rg2"); }

  // Each sheet is one kind of edit with its own target: node 5 pn, node 6 pn, node 11 pn and node
  // 5 qn. The expected values in the test below follow from these numbers.
  void write_edit_workbook() const {
    auto wb = xlsx::Workbook::create();
    auto& change = wb.add_sheet("Изменения");
    change.set_value(1, 1, std::int64_t{2});
    // Limits the column to winter models, so the 10 below is added to pn of node 5 in the first
    // two samples and the summer ones stay as they were.
    change.set_value(1, 2, std::string("{season: зим}"));
    change.set_value(2, 2, std::string("pn"));
    change.set_value(3, 1, std::string("5"));
    change.set_value(3, 2, 10.0);
    auto& commands = wb.add_sheet("Команды");
    commands.set_value(1, 1, std::string("Выполнить изменение модели по строкам"));
    commands.set_value(3, 1, std::string("изменить"));
    commands.set_value(3, 2, std::string("6"));
    // Without a condition, so node 6 ends with pn 77 in every model, which also makes it equal for
    // the comparison.
    commands.set_value(3, 3, std::string("pn=77"));
    auto& rows = wb.add_sheet("Таблица");
    rows.set_value(1, 1, std::string("Имя таблицы:"));
    rows.set_value(2, 1, std::string("node"));
    rows.set_value(4, 1, std::int64_t{2});
    rows.set_value(1, 2, std::string("ny"));
    rows.set_value(1, 3, std::string("pn"));
    rows.set_value(2, 2, std::int64_t{11});
    // Row 2 pairs with the headings of row 1: ny 11 picks the node and 55 becomes its pn in every
    // model.
    rows.set_value(2, 3, 55.0);
    // The parameters stand in one row: source file, table, selection, field and mode. The source
    // holds 99 for qn of node 5, so every saved model must show 99.
    auto& import = wb.add_sheet("Импорт");
    import.set_value(1, 1, std::string("Параметры импорта из файлов RastrWin"));
    import.set_value(3, 1, text::path_text(other_));
    import.set_value(3, 2, std::string("node"));
    import.set_value(3, 3, std::string("ny=5"));
    import.set_value(3, 4, std::string("qn"));
    import.set_value(3, 5, std::string("Обновить"));
    // Holds plain text and no task; SHEETS is "*", so the run has to pass over it by itself.
    wb.add_sheet("#Черновик").set_value(1, 1, std::string("не задание"));
    wb.save(workbook_);
  }

  // The panels build on each other in the order of their numbers: filter, edits, import, then the
  // comparison and printout of the edited values, then the saving. The numbers also appear in the
  // results, as in "[3] Сравнение РМ.xlsx" and "Print_4_node".
  TaskAll task(const stdfs::path& target) const {
    yaml::Node panels = yaml::Node::mapping();
    // Two conditions, one per line; a model passes when it meets either, so all four samples stay
    // in.
    panels.set("0 Фильтр РМ", yaml::Node::mapping({{"VALUE", "{season: зим}\n{season: лет}"}}));
    panels.set("1 Изменение РМ (в формате excel)", yaml::Node::mapping({{"PATH_XL", text::path_text(workbook_)}, {"SHEETS", "*"}}));
    // The condition restricts the import to minimum models: qn of node 6 becomes 88 in samples 1
    // and 3 and keeps its baseline in 0 and 2.
    panels.set("2 Импорт из РМ", yaml::Node::mapping({{"PATH", text::path_text(other_)}, {"TABLE", "node"}, {"CHOICE", "ny=6"},
                                          {"MERGER", "Обновить"}, {"PARAMETERS", "qn"},
                                          {"CONDITION", "{max_min: мин}"}}));
    panels.set("3 Сравнение РМ", yaml::Node::mapping({{"VALUE", "node = pn,qn; vetv = sta"}, {"SUMMARY_EXCEL", true}}));
    panels.set("4 Вывод данных из таблицы РМ",
               yaml::Node::mapping({{"NAME_TABLE", " node "}, {"PARAMETERS", "name, pn, qn"}, {"CHOICE", "ny<20"},
                       {"PIVOT_ROWS", "ny,name"}, {"PIVOT_COLUMNS", "Год"}, {"PIVOT_DATA", "pn"}}));
    // Last, so that the saved files carry the edits of all the panels before it.
    panels.set("5 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(target)}}));
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", 2);
    return TaskService::create("edit", source().to_yaml(), panels, settings);
  }

  stdfs::path other_, workbook_;
  // Values of node 5 pn and node 6 qn before the run, one per model.
  std::vector<double> pn5_, qn6_;
  std::int64_t saved_processors_ = 0;
};

TEST_F(EditRun, EveryEditPanelRunsOverTheSampleModels) {
  const stdfs::path target = source_dir_ / "saved";
  const CalculationResult result = CalculationService::execute("edit", task(target));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  // Checked separately because the optional is dereferenced on the next line.
  ASSERT_TRUE(result.results_dir);
  const stdfs::path run = *result.results_dir;

  for (std::size_t i = 0; i < kStems.size(); ++i) {
    SCOPED_TRACE(kStems[i]);
    const stdfs::path saved = target / text::to_path(kStems[i] + ".rg2");
    ASSERT_TRUE(stdfs::exists(saved));
    // For example, i = 1 is the winter minimum, so it gets both the added 10 and the imported 88,
    // while i = 2, the summer maximum, gets neither.
    const bool winter = i < 2, minimum = i % 2 == 1;
    EXPECT_DOUBLE_EQ(node_value(saved, "pn", 5), pn5_[i] + (winter ? 10.0 : 0.0));
    EXPECT_DOUBLE_EQ(node_value(saved, "pn", 6), 77.0);
    EXPECT_DOUBLE_EQ(node_value(saved, "pn", 11), 55.0);
    EXPECT_DOUBLE_EQ(node_value(saved, "qn", 5), 99.0);
    EXPECT_DOUBLE_EQ(node_value(saved, "qn", 6), minimum ? 88.0 : qn6_[i]);
  }

  const stdfs::path info = run / text::to_path("Информация о РМ.xlsx");
  const stdfs::path compare = run / text::to_path("[3] Сравнение РМ.xlsx");
  const stdfs::path printout = run / text::to_path("Данных из таблицы Print_4_node.xlsx");
  // Opening a missing workbook would hide which one was not written, so existence is asserted with
  // the path in the message.
  for (const auto& book : {info, compare, printout}) ASSERT_TRUE(stdfs::exists(book)) << text::path_text(book);
  {
    auto wb = xlsx::Workbook::open(info);
    const auto cells = sheet_texts(wb.sheet("Количество элементов"));
    EXPECT_TRUE(holds_text(cells, "Параметр"));
    EXPECT_TRUE(holds_text(cells, "Узлы [node]"));
    EXPECT_TRUE(holds_text(cells, "Реакторы [Reactors]"));
    for (const auto& stem : kStems) EXPECT_TRUE(holds_text(cells, stem + ".rg2"));
  }
  {
    auto wb = xlsx::Workbook::open(compare);
    ASSERT_TRUE(wb.has_sheet("node_pn"));
    const auto& pn = wb.sheet("node_pn");
    std::vector<std::string> keys;
    // Row 1 holds the headings and column 1 the node numbers. Only nodes that differ between
    // models are listed, so node 6 with 77 everywhere and node 11 with 55 everywhere must be
    // absent.
    for (std::uint32_t row = 2; row <= pn.max_row(); ++row) keys.push_back(xlsx::to_display_text(pn.value(row, 1)));
    EXPECT_TRUE(holds_text(keys, "5")) << "winter models got +10";
    EXPECT_FALSE(holds_text(keys, "6")) << "equal in every model";
    EXPECT_FALSE(holds_text(keys, "11")) << "equal in every model";
    // A model's column is headed with its number in brackets and its file name.
    EXPECT_TRUE(holds_text(sheet_texts(pn), "[1] " + kStems[0] + ".rg2"));
    ASSERT_TRUE(wb.has_sheet("node_qn"));
    EXPECT_TRUE(wb.has_sheet("Данные о РМ"));
  }
  {
    auto wb = xlsx::Workbook::open(printout);
    ASSERT_TRUE(wb.has_sheet("Print_4_node"));
    const auto data = sheet_texts(wb.sheet("Print_4_node"));
    EXPECT_TRUE(holds_text(data, "Имя файла"));
    EXPECT_TRUE(holds_text(data, "rm_id"));
    // The pivot goes to a sheet of its own, named after the data sheet. The blanks around " node "
    // in the panel do not reach either name.
    EXPECT_TRUE(wb.has_sheet("Print_4_node_сводная"));
  }

  const stdfs::path out = test::artifacts_dir() / "edit_run";
  stdfs::create_directories(out);
  // Placed after all other checks, so without LibreOffice only the conversion is left out.
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  for (const auto& book : {info, compare, printout}) {
    const auto pdf = test::convert_with_libreoffice(book, out);
    // The optional is tested first, so the size is asked only of a file that was produced.
    ASSERT_TRUE(pdf && stdfs::file_size(*pdf) > 0) << text::path_text(book);
  }
}

// Models of one name in different sub-folders: each gets its own column, headed with the sub-folder,
// and the columns and rows follow the model list, whatever order the model processes end in.
TEST_F(EditRun, ComparisonOfModelsOfOneNameInSubFolders) {
  // Lies inside the models folder, so the same file name is found twice in one run.
  const stdfs::path copies = models_dir() / text::to_path("копия");
  stdfs::create_directories(copies);
  const std::string twin = kStems[0] + ".rg2";
  stdfs::copy_file(models_dir() / text::to_path(twin), copies / text::to_path(twin));
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Сравнение РМ", yaml::Node::mapping({{"VALUE", "node = pn"}, {"SUMMARY_EXCEL", true}}));
  yaml::Node settings = USER.to_dict();
  settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
  settings["common"].set("load_same_name_files", false);
  // Several processes, so models may finish in an order other than that of the list.
  settings["general"].set("max_processors", 3);
  const CalculationResult result =
      CalculationService::execute("edit", TaskService::create("edit", source().to_yaml(), panels, settings));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;

  // The stored rm_id order is the model list itself and serves as the reference for the column
  // order.
  const DataTable models = sql::get_df_from_sql_query(
      "SELECT rm_id, \"Имя файла c расширением\", \"Папка\" FROM Models ORDER BY rm_id", run / text::to_path("Данные") / text::to_path("Данные.db"));
  // The four samples and the one copy.
  ASSERT_EQ(models.row_count(), 5u);
  std::vector<std::string> expected{"Параметр"};
  for (const RowView row : models) {
    // Compared as paths rather than as text. Only the copy gets its sub-folder in the heading; the
    // twin in the main folder keeps the bare file name.
    const bool in_copies = text::to_path(as_text(row[2])) == copies;
    expected.push_back(in_copies ? text::path_text(text::to_path("копия") / text::to_path(as_text(row[1])))
                                 : as_text(row[1]));
  }
  auto info = xlsx::Workbook::open(run / text::to_path("Информация о РМ.xlsx"));
  const auto& counts = info.sheet("Количество элементов");
  std::vector<std::string> headings;
  for (std::uint32_t col = 1; col <= counts.max_col(); ++col)
    headings.push_back(xlsx::to_display_text(counts.value(1, col)));
  // Comparing the whole row checks the order and also that no column is missing, doubled or extra.
  EXPECT_EQ(headings, expected);

  auto compare = xlsx::Workbook::open(run / text::to_path("[0] Сравнение РМ.xlsx"));
  const auto& data = compare.sheet("Данные о РМ");
  // One heading row and five models; row 2 must hold number 1 and row 6 number 5.
  ASSERT_EQ(data.max_row(), 6u);
  for (std::uint32_t row = 2; row <= data.max_row(); ++row)
    EXPECT_EQ(xlsx::to_display_text(data.value(row, 1)), std::to_string(row - 1));
}

}  // namespace
}  // namespace velto
