// "Рисунки РМ" in an edit task over the four sample models, run through the pool: one picture and
// one row per model, then the figures numbered in model order, their list with its macro, and the
// Word document named from the title.

#include <gtest/gtest.h>

#include "application/go_tasks/tasks/drawings_rm_task.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/docx/document.h"
#include "core/sqlite/sql.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/external_program.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The order matters: model i is expected as figure i + 1 and in row 6 + i of the list, so the
// first stands in row 6 and the last in row 9.
const char* const kSamples[] = {"Зимний максимум 2026 (минус 25°C)", "Зимний минимум 2026 (минус 25°C)",
                                "Летний максимум 2026 (25°C)", "Летний минимум 2026 (25°C)"};
constexpr const char* kMacro = "velto_Сделать рисунки в word.rbs";

// Prepares a folder with the four models and their graphics, and builds an edit task with two
// drawing panels, so the tests can see how the second panel's output avoids the names of the
// first.
class DrawingsRMRun : public test::RunTest {
 protected:
  // The modules are registered before any task is executed. The models folder is created first
  // because copy_file makes no directories, and each .rg2 gets the .grf of the same stem beside
  // it.
  void SetUp() override {
    ModuleRegistry::register_defaults();
    stdfs::create_directories(models_dir());
    for (const char* stem : kSamples)
      for (const char* ext : {".rg2", ".grf"})
        stdfs::copy_file(test::source_root() / "help" / "test_rm" / text::to_path(std::string(stem) + ext),
                         models_dir() / text::to_path(std::string(stem) + ext));
    stdfs::copy_file(test::source_root() / "help" / text::to_path(kMacro), base_ / "help" / text::to_path(kMacro));
  }

  // Both panels share these values except SAVE_DXF. In the name pattern the number in its own
  // brackets counts the figures: "[Рисунок Б.][1] - [Вариант 1]" becomes "Рисунок Б.1 - Вариант 1.
  // " for the first model and "Рисунок Б.4 - Вариант 1. " for the fourth.
  static yaml::Node panel(bool save_dxf) {
    return yaml::Node::mapping({{"SELECTION_PANEL", false},
                                {"DISABLE_PANEL", false},
                                {"EXPLANATION_PANEL", ""},
                                {"VISIBILITY_PANEL", false},
                                {"DRAWINGS_NAME_PATTERN", "[Рисунок Б.][1] - [Вариант 1] ... [Южный энергорайон.]"},
                                {"DOCX_TITLE", "Приложение Б Схемы режимов"},
                                {"DOCX_FORMAT", "A3"},
                                {"DOCX_ORIENTATION", "Альбомная"},
                                {"SAVE_DXF", save_dxf},
                                {"SAVE_PDF", false},
                                {"DXF_PARAMETERS", ""}});
  }

  // Starts from the user settings and overrides what the run depends on: the template paths, the
  // loading of files of the same name and the number of processes. With two processes for four
  // models, the order in which models finish is not fixed, while the figure numbers still have to
  // follow the model list.
  TaskAll task(bool save_dxf) const {
    yaml::Node settings = USER.to_dict();
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    settings["common"].set("path_pattern_rg2", text::path_text(templates / text::to_path("режим.rg2")));
    settings["common"].set("path_pattern_grf", text::path_text(templates / text::to_path("графика.grf")));
    settings["common"].set("load_same_name_files", true);
    settings["general"].set("max_processors", 2);
    yaml::Node panels = yaml::Node::mapping();
    // The panel keys are stored as NamePanel, so their leading numbers also set the order of the
    // rows read back.
    panels.set("1 Рисунки РМ", panel(save_dxf));
    panels.set("2 Рисунки РМ", panel(false));
    return TaskService::create("edit", source().to_yaml(), panels, settings);
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }
};

TEST_F(DrawingsRMRun, PicturesRowsListAndDocumentPerPanel) {
  // Checked before the calculation, so a machine without Inkscape skips the whole run instead of
  // failing halfway.
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  const CalculationResult result = CalculationService::execute("edit", task(true));
  // An assertion, because results_dir is dereferenced next.
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;

  // The first panel drew every model; the second, without pictures, took the numbered names.
  for (const char* stem : kSamples) {
    EXPECT_TRUE(stdfs::exists(run / text::to_path("Рисунки rg2") / text::to_path(std::string(stem) + ".svg"))) << stem;
    // A "(1)" picture would mean that the second panel had drawn the model as well.
    EXPECT_FALSE(stdfs::exists(run / text::to_path("Рисунки rg2") / text::to_path(std::string(stem) + "(1).svg"))) << stem;
  }
  // Sorting by panel and then by model puts the first panel in rows 0 to 3 and the second in rows
  // 4 to 7, so rows 0 and 4 are the first of each.
  const DataTable stored = rows(run / text::to_path("Данные") / text::to_path("Данные.db"),
                                "SELECT rm_id, NamePanel, path_pic FROM Drawings_RM ORDER BY NamePanel, rm_id");
  // Four models times two panels: the second panel stores its rows even though it makes no
  // pictures.
  ASSERT_EQ(stored.row_count(), 8u);
  EXPECT_EQ(as_text(stored.at(0, 1)), "1 Рисунки РМ");
  EXPECT_EQ(as_text(stored.at(4, 1)), "2 Рисунки РМ");

  // Each panel's list holds its own four models; the second goes to the numbered name.
  for (const char* name : {"Перечень рисунков .xlsx", "Перечень рисунков (1).xlsx"}) {
    // The headings are in row 5 and the models in rows 6 to 9; an empty row 10 proves that rows of
    // the other panel did not get in.
    xlsx::Workbook book = xlsx::Workbook::open(run / text::to_path(name));
    xlsx::Worksheet& sheet = book.sheet("Рисунки");
    EXPECT_EQ(xlsx::to_display_text(sheet.value(5, 1)), "Имя файла c расширением") << name;
    EXPECT_EQ(xlsx::to_display_text(sheet.value(6, 1)), std::string(kSamples[0]) + ".rg2") << name;
    // rfind with position 0 tests for a prefix only, since the rest of the name varies by model.
    EXPECT_EQ(xlsx::to_display_text(sheet.value(9, 2)).rfind("Рисунок Б.4 - Вариант 1. ", 0), 0u) << name;
    EXPECT_TRUE(xlsx::to_display_text(sheet.value(10, 1)).empty()) << name;
  }
  EXPECT_TRUE(stdfs::exists(run / text::to_path("Перечень рисунков .rbs")));

  const auto docx_path = run / text::to_path("Приложение Б Схемы режимов.docx");
  ASSERT_TRUE(stdfs::exists(docx_path));
  docx::Document document(docx_path);
  std::vector<std::string> captions;
  // Captions are recognised by their first word, which the document title does not share.
  for (const auto& paragraph : document.paragraphs())
    if (paragraph.text().rfind("Рисунок ", 0) == 0) captions.push_back(paragraph.text());
  ASSERT_EQ(captions.size(), 4u);
  EXPECT_EQ(captions[0].rfind("Рисунок Б.1 - Вариант 1. ", 0), 0u) << captions[0];
  EXPECT_EQ(captions[3].rfind("Рисунок Б.4 - Вариант 1. ", 0), 0u) << captions[3];
  EXPECT_NE(captions[0].find("Южный энергорайон."), std::string::npos);
  // One picture per model makes the fourth the last one expected.
  EXPECT_TRUE(document.package().has_part("word/media/image4.emf"));
  // Only the first panel writes a document.
  EXPECT_FALSE(stdfs::exists(run / text::to_path("Приложение Б Схемы режимов (v1).docx")));
}

TEST(DrawingsRMFileName, TitleCutToTwoWordsBeforeTheSuffix) {
  // The first two words, "Приложение Г", are kept and the rest of the title gives way to the
  // suffix.
  EXPECT_EQ(GoDrawingsRM::docx_file_name("Приложение Г Результаты расчетов токов КЗ", "Токи КЗ в графическом виде"),
            "Приложение Г Токи КЗ в графическом виде");
  // A title shorter than two words is kept whole.
  EXPECT_EQ(GoDrawingsRM::docx_file_name("Рисунки", "схемы"), "Рисунки схемы");
  // With no suffix the title is not cut, and no space is left at its end.
  EXPECT_EQ(GoDrawingsRM::docx_file_name("Приложение Б Схемы", ""), "Приложение Б Схемы");
}

}  // namespace
}  // namespace velto
