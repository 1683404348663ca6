// A calc run of the shipped task with the power-balance panel over the four sample models: the
// reference workbooks of the worked example in data_co, the SIPR and model options on.

#include <gtest/gtest.h>

#include "application/modules/calc_disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "core/text/number_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/bm/bm_result.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/bm_reference_workbooks.h"
#include "support/test_rm_tasks.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Fixture that gives each test its own copy of the sample models and its own network data folder
// holding the worked example. A test names a district, builds the task with task_with_bm and hands
// it to CalculationService::execute. The disables steps and the network data folder are
// process-wide settings, so TearDown withdraws both before the base class cleans up.
class CalcRunBm : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    stdfs::create_directories(models_dir());
    for (const auto& entry : stdfs::directory_iterator(test::test_rm_source_folder())) {
      const auto ext = entry.path().extension();
      // Other files of the source folder are left behind. copy_file without options throws when
      // the target exists, so models_dir() must not hold these names yet.
      if (ext == ".rg2" || ext == ".sch") stdfs::copy_file(entry.path(), models_dir() / entry.path().filename());
    }
    // The workbooks go into the data_co subfolder, but it is the parent folder that
    // set_network_data_folder receives below.
    test::write_bm_worked_example(network_data_.path() / "data_co");
    grid::set_network_data_folder(network_data_.path());
  }
  void TearDown() override {
    // Done while network_data_ still exists: the member is destroyed after TearDown, and the
    // global setting would otherwise keep naming the folder of a finished test.
    grid::set_network_data_folder({});
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The number of the first district of a sample model.
  std::string sample_district() const {
    // patterns is static and holds for the whole process, so it is set before the first model is
    // built and reset once the number is read.
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    std::string number;
    for (const auto& entry : stdfs::directory_iterator(models_dir())) {
      // The loop stops after the first .rg2 file. Directory order is unspecified, so the district
      // may come from whichever of the models is listed first. An empty area table leaves the
      // number empty, which the caller asserts against.
      if (entry.path().extension() != ".rg2") continue;
      rastr::RastrModel rm(entry.path());
      rm.fl.load();
      const Rows rows = (*rm.tb)("area").get_array("na", "");
      if (!rows.empty()) number = as_text(rows.front().at(0));
      break;
    }
    rastr::RastrFile::patterns.reset();
    return number;
  }

  TaskAll task_with_bm(const std::string& district) const {
    TaskAll task = test::calc_task_without_result_cards();
    TaskPanels panels;
    for (const auto& entry : task.panels.entries()) {
      yaml::Node values = *entry.values;
      // Matched by a part of the key, so the number in front of the title does not matter. The
      // entry keeps its place in the rebuilt list, and "40 БМ" is appended after the others.
      if (entry.key.find("Сводные таблицы с нарушениями") != std::string::npos) values.set("DISABLE_PANEL", true);
      panels.add(entry.key, values);
    }
    panels.add("40 БМ", yaml::Node::mapping({{"DISABLE_PANEL", false},
                                             {"SECTION_TITLE", "[2] Прогноз уровней потребления"},
                                             {"FROM_SIPR", true},
                                             {"OES", test::BM_EXAMPLE_OES},
                                             {"COEFF_TEMP", test::BM_EXAMPLE_SYSTEM},
                                             {"COEFF_AND_TEMP", test::BM_EXAMPLE_SYSTEM},
                                             {"BALANCE_POWER_SIPR", test::BM_EXAMPLE_SIPR},
                                             {"FROM_RM", true},
                                             {"RM_SCOPE", "Районы"},
                                             {"RM_TABLE_SAMPLE", district}}));
    task.panels = panels;
    task.source.set("FOLDER", text::path_text(models_dir()));
    // The changes below are made in the dictionary given to the task; USER itself is not assigned
    // to.
    yaml::Node settings = USER.to_dict();
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    settings["common"].set("path_pattern_rg2", text::path_text(templates / text::to_path("режим.rg2")));
    settings["common"].set("path_pattern_sch", text::path_text(templates / text::to_path("сечения.sch")));
    settings["common"].set("load_same_name_files", true);
    settings["general"].set("max_processors", 2);
    task.settings = settings;
    return task;
  }

  // A member and not a local of SetUp, so that the reference workbooks are there for the whole
  // run.
  test::TempDir network_data_;
};

// Doubles are compared as text with two decimals, so 860.0213 matches "860.02". A whole number
// stored as an integer takes the other branch and gets no ".00", so "1000.00" also tells that the
// cell holds a double.
std::string shown(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  const xlsx::CellValue value = ws.value(row, col);
  if (const auto* d = std::get_if<double>(&value)) return text::format_fixed(*d, 2);
  return xlsx::to_display_text(value);
}

TEST_F(CalcRunBm, WritesTheBalanceWorkbookWithModelSheetAndTheResultFile) {
  // Read before the task is built, because the number becomes the panel's RM_TABLE_SAMPLE.
  const std::string district = sample_district();
  ASSERT_FALSE(district.empty());
  const CalculationResult result = CalculationService::execute("calc", task_with_bm(district));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path book_path = *result.results_dir / text::to_path("Баланс мощности.xlsx");
  ASSERT_TRUE(stdfs::exists(book_path));
  xlsx::Workbook book = xlsx::Workbook::open(book_path);
  EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"Баланс мощности СИПР", "Баланс ЭЭ", "Данные СИПР",
                                                          "Диаграмма СИПР", "Баланс мощности РМ"}));
  const xlsx::Worksheet& sipr = book.sheet("Баланс мощности СИПР");
  EXPECT_EQ(shown(sipr, 3, 2), "1000.00");
  // Seven values for rows 4 to 10 of column 2: row 4 is checked against expected[0], 860.02, and
  // row 10 against expected[6], 873.85.
  const char* expected[] = {"860.02", "516.01", "922.38", "553.43", "822.96", "452.63", "873.85"};
  for (std::uint32_t r = 4; r <= 10; ++r) EXPECT_EQ(shown(sipr, r, 2), expected[r - 4]) << r;
  // Four sample models of one year: one row per regime code with its power.
  const xlsx::Worksheet& rm = book.sheet("Баланс мощности РМ");
  EXPECT_EQ(shown(rm, 1, 2), "2026 г.");
  // One heading row and four regime rows.
  EXPECT_EQ(rm.max_row(), 5u);
  for (std::uint32_t r = 2; r <= 5; ++r) EXPECT_TRUE(std::holds_alternative<double>(rm.value(r, 2))) << r;

  const bm::BmCalculationResult stored = bm::read_bm_result(*result.results_dir / text::to_path("Данные") / "bm_result.json");
  EXPECT_EQ(stored.bp_entry.name, "Пример");
  EXPECT_EQ(stored.rows.size(), 9u);
  EXPECT_EQ(stored.year_columns.front(), "2025 г.");
}

// The district is a plain "1" and not read from a model, since the failure expected here concerns
// the SIPR name.
TEST_F(CalcRunBm, MissingSiprNameEndsTheRunBeforeTheModels) {
  TaskAll task = task_with_bm("1");
  TaskPanels panels;
  for (const auto& entry : task.panels.entries()) {
    yaml::Node values = *entry.values;
    if (entry.key == "40 БМ") values.set("BALANCE_POWER_SIPR", "Нет такой");
    panels.add(entry.key, values);
  }
  task.panels = panels;
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_FALSE(result.success);
  // The message is matched with its list of available names, so the order and the quoting of that
  // list are checked too.
  EXPECT_NE(result.message.find("Не найден элемент «Нет такой» в балансовые показатели СИПР. Доступные: ['Другая', "
                                "'Пример']"),
            std::string::npos)
      << result.message;
}

}  // namespace
}  // namespace velto
