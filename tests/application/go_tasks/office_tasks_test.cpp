// The Office panels of the other module run as the other module runs them: workbooks into Word, and
// workbooks, documents and PDF files into PDF files, one each or merged with an outline.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "application/go_tasks/tasks/office_tasks.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/docx/document.h"
#include "core/office/export/libreoffice.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/external_program.h"
#include "support/pdf_fixture.h"
#include "support/scoped_env.h"
#include "support/test_artifacts.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

std::set<std::string> names_in(const stdfs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : stdfs::directory_iterator(folder)) names.insert(text::path_text(entry.path().filename()));
  return names;
}

// Folders of merges under the temporary folder.
std::set<std::string> merge_folders() {
  std::set<std::string> names;
  for (const auto& name : names_in(stdfs::temp_directory_path()))
    if (name.starts_with("velto_pdf_merge_")) names.insert(name);
  return names;
}

class OfficeTasks : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    stdfs::create_directories(models_dir());
    merge_folders_before_ = merge_folders();
  }

  // One workbook sheet per name, each with a small table.
  stdfs::path workbook(const std::string& name, std::initializer_list<const char*> sheets) {
    auto wb = xlsx::Workbook::create();
    for (const char* sheet_name : sheets) {
      auto& sheet = wb.add_sheet(sheet_name);
      sheet.set_value(1, 1, std::string("Узел"));
      sheet.set_value(1, 2, std::string("Напряжение, кВ"));
      sheet.set_value(2, 1, std::string("ПС Северная"));
      sheet.set_value(2, 2, 115.0);
    }
    const auto path = models_dir() / text::to_path(name);
    wb.save(path);
    return path;
  }

  stdfs::path document(const std::string& name) {
    docx::Document doc;
    doc.add_paragraph("Пояснительная записка к расчёту режимов");
    const auto path = models_dir() / text::to_path(name);
    doc.save(path);
    return path;
  }

  stdfs::path pdf(const std::string& name, int pages) {
    const auto path = models_dir() / text::to_path(name);
    test::write_pdf(path, pages);
    return path;
  }

  CalculationResult run(const std::string& panel, yaml::Node values) const {
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 " + panel, std::move(values));
    // The run folder goes beside the models' folder, which so holds only what the task writes there.
    SourcePath beside;
    beside.source_type = "FOLDER_ALL";
    beside.folder_all = text::path_text(source_dir_.path());
    return CalculationService::execute("other", TaskService::create("other", beside.to_yaml(), panels));
  }

  // The run with a LibreOffice that fails every conversion (exit status 1).
  CalculationResult run_with_failing_office(const std::string& panel, yaml::Node values) const {
    test::TempDir programs("velto-fake-office");
    test::write_file(programs / "soffice", "#!/bin/sh\nexit 1\n");
    stdfs::permissions(programs / "soffice", stdfs::perms::owner_all);
    const test::ScopedEnv path("PATH", text::path_text(programs.path()));
    return run(panel, std::move(values));
  }

  static std::string path_list(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  }

  // The messages of one category of the run's result.
  static std::vector<CalcMessageRecord> messages(const CalculationResult& result, std::string_view category) {
    if (!result.calc_messages_by_category) return {};
    for (const auto& [name, records] : *result.calc_messages_by_category)
      if (name == category) return records;
    return {};
  }

  // A temporary folder of this test's own, so merges of tests running beside it do not show in its count.
  test::TempDir own_temp_{"velto-office-tmp"};
  test::ScopedEnv temp_env_{"TMPDIR", text::path_text(own_temp_.path())};
  std::set<std::string> merge_folders_before_;
};

bool have_office_tools() { return libreoffice_available() && test::have_qpdf(); }

// A workbook of two sheets, a document of the workbook's name and a PDF of two pages, merged: each input
// is one outline entry in list order, with all of its pages; the temporary folder is gone afterwards.
TEST_F(OfficeTasks, MergeOfWorkbookDocumentAndPdfHasOneOutlineEntryEach) {
  if (!have_office_tools()) GTEST_SKIP() << "LibreOffice or qpdf missing";
  const auto book = workbook("Отчёт.xlsx", {"Токи", "Напряжения"});
  const auto doc = document("Отчёт.docx");
  const auto scheme = pdf("Схема.pdf", 2);
  test::write_file(models_dir() / text::to_path("заметки.txt"), "не для PDF");
  const stdfs::path merged = source_dir_ / text::to_path("итог") / text::to_path("Объединённый файл.pdf");

  const auto result = run(std::string(GoSaveExcelToPDF::NAME),
                          yaml::Node::mapping({{"PATH", path_list({text::path_text(book), "   ", text::path_text(doc),
                                                                    text::path_text(models_dir() / text::to_path("заметки.txt")),
                                                                    text::path_text(scheme)})},
                                               {"SAVE_PATH", text::path_text(merged)},
                                               {"MERGE_INTO_ONE", true},
                                               {"AUTO_PAGE_SIZE", true}}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(stdfs::exists(merged));
  // A workbook and a document of one name each keep their own PDF on the way to the merge.
  EXPECT_EQ(test::pdf_outline(merged),
            (std::vector<std::pair<std::string, int>>{{"Отчёт", 1}, {"Отчёт", 3}, {"Схема", 4}}));
  EXPECT_EQ(test::pdf_page_count(merged), 5);
  EXPECT_EQ(merge_folders(), merge_folders_before_);
  // Nothing was written beside the sources.
  EXPECT_EQ(names_in(models_dir()), (std::set<std::string>{"Отчёт.xlsx", "Отчёт.docx", "Схема.pdf", "заметки.txt"}));

  if (!test::find_program("pdftoppm")) return;
  const auto prefix = test::artifacts_dir() / "create_pdf_merged";
  EXPECT_EQ(test::run_program({"pdftoppm", "-png", "-r", "40", text::path_text(merged), text::path_text(prefix)},
                              std::chrono::seconds(60)),
            0);
  EXPECT_TRUE(stdfs::exists(test::artifacts_dir() / "create_pdf_merged-5.png"));
}

// Without merging and without a save path each workbook and document gets its PDF beside it; a listed
// PDF stays where it is.
TEST_F(OfficeTasks, WithoutMergeThePdfFilesGoBesideTheirSources) {
  if (!have_office_tools()) GTEST_SKIP() << "LibreOffice or qpdf missing";
  const auto book = workbook("Нагрузки.xlsm", {"Лист1"});
  const auto doc = document("Записка.docx");
  const auto scheme = pdf("Схема.pdf", 1);
  const auto result = run(std::string(GoSaveExcelToPDF::NAME),
                          yaml::Node::mapping({{"PATH", path_list({text::path_text(book), text::path_text(doc),
                                                                    text::path_text(scheme)})}}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_EQ(names_in(models_dir()), (std::set<std::string>{"Нагрузки.xlsm", "Нагрузки.pdf", "Записка.docx",
                                                           "Записка.pdf", "Схема.pdf"}));
  EXPECT_EQ(test::pdf_page_count(models_dir() / text::to_path("Нагрузки.pdf")), 1);
  EXPECT_EQ(test::pdf_page_count(models_dir() / text::to_path("Записка.pdf")), 1);
}

// A conversion LibreOffice fails (its exit status) ends that item with an error message and the others go
// on: the merge holds the PDF that was given.
TEST_F(OfficeTasks, AFailedConversionIsAnErrorOfThatItemOnly) {
  if (!test::have_qpdf()) GTEST_SKIP() << "qpdf missing";
  const auto book = workbook("Токи.xlsx", {"Лист1"});
  const auto doc = document("Записка.docx");
  const auto scheme = pdf("Схема.pdf", 2);
  const stdfs::path merged = source_dir_ / text::to_path("Объединённый файл.pdf");
  const auto result = run_with_failing_office(
      std::string(GoSaveExcelToPDF::NAME),
      yaml::Node::mapping({{"PATH", path_list({text::path_text(book), text::path_text(doc), text::path_text(scheme)})},
                           {"SAVE_PATH", text::path_text(merged)},
                           {"MERGE_INTO_ONE", true}}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_EQ(test::pdf_outline(merged), (std::vector<std::pair<std::string, int>>{{"Схема", 1}}));
  const auto errors = messages(result, "Ошибка");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].source, "Создание PDF");
  EXPECT_TRUE(errors[0].message.starts_with("Файл " + text::path_text(book) + " не сохранён в PDF: "))
      << errors[0].message;
  EXPECT_TRUE(errors[1].message.starts_with("Файл " + text::path_text(doc) + " не сохранён в PDF: "))
      << errors[1].message;
  EXPECT_EQ(merge_folders(), merge_folders_before_);

  // Excel to Word: each workbook whose PDF fails is an error of its own, and no PDF is left.
  const auto second = workbook("Напряжения.xlsx", {"Лист1"});
  const auto word = run_with_failing_office(
      std::string(GoSaveExcelToWord::NAME),
      yaml::Node::mapping({{"PATH", path_list({text::path_text(book), text::path_text(second)})},
                           {"SAVE_PATH", text::path_text(source_dir_ / "word")},
                           {"PASTE_AS_PIC", false},
                           {"MAKE_PDF", true}}));
  ASSERT_TRUE(word.success) << word.message << word.traceback_text;
  const auto word_errors = messages(word, "Ошибка");
  ASSERT_EQ(word_errors.size(), 2u);
  EXPECT_NE(word_errors[1].message.find(text::path_text(second)), std::string::npos) << word_errors[1].message;
  EXPECT_TRUE(!stdfs::exists(source_dir_ / "word") || stdfs::is_empty(source_dir_ / "word"));
}

// What fails the whole run leaves no PDF under a final name: a merge without its file's path is refused
// before anything is converted, and a missing workbook stops the merge.
TEST_F(OfficeTasks, RefusedAndFailedMergesLeaveNoOutput) {
  const auto scheme = pdf("Схема.pdf", 1);
  const stdfs::path merged = source_dir_ / text::to_path("Объединённый файл.pdf");
  struct Case {
    const char* name;
    std::string save_path;
    std::string paths;
    std::string message_start;
  };
  const Case cases[] = {
      {"merge without a save path", "  ", path_list({text::path_text(scheme)}),
       std::string(MSG_MERGE_WITHOUT_SAVE_PATH)},
      {"missing workbook", text::path_text(merged),
       path_list({text::path_text(scheme), text::path_text(models_dir() / text::to_path("нет.xlsx"))}),
       "Файл " + text::path_text(models_dir() / text::to_path("нет.xlsx")) + " не найден."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = run(std::string(GoSaveExcelToPDF::NAME), yaml::Node::mapping({{"PATH", c.paths},
                                                                                      {"SAVE_PATH", c.save_path},
                                                                                      {"MERGE_INTO_ONE", true}}));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, c.message_start);
    EXPECT_FALSE(stdfs::exists(merged));
    EXPECT_EQ(merge_folders(), merge_folders_before_);
  }
}

// A workbook of two sheets becomes a Word document of two tables on A4 portrait pages, which LibreOffice
// prints; tables asked for as pictures come as tables with a warning saying why, and an unreadable workbook
// listed first is an error while the next one is still converted.
TEST_F(OfficeTasks, ExcelToWordGivesOneTablePerSheet) {
  const auto book = workbook("Режимы.xlsx", {"Зима", "Лето"});
  test::write_file(models_dir() / text::to_path("битая.xlsx"), "не книга");
  const stdfs::path out = source_dir_ / "word";
  const bool make_pdf = libreoffice_available();
  const auto result = run(std::string(GoSaveExcelToWord::NAME),
                          yaml::Node::mapping({{"PATH", path_list({text::path_text(models_dir() / text::to_path("битая.xlsx")),
                                                                    text::path_text(book)})},
                                               {"SAVE_PATH", text::path_text(out)},
                                               {"PASTE_AS_PIC", true},
                                               {"MAKE_WORD", true},
                                               {"MAKE_PDF", make_pdf},
                                               {"FORMAT", "A4"},
                                               {"ORIENTATION", "Книжная"}}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;

  std::vector<stdfs::path> documents, pdfs;
  for (const auto& entry : stdfs::directory_iterator(out)) {
    const std::string name = text::path_text(entry.path().filename());
    EXPECT_TRUE(name.starts_with("Режимы ")) << name;
    (entry.path().extension() == ".docx" ? documents : pdfs).push_back(entry.path());
  }
  ASSERT_EQ(documents.size(), 1u);
  docx::Document written(documents[0]);
  auto tables = written.tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[1].cell(1, 0).text(), "ПС Северная");
  EXPECT_NEAR(written.last_section().page_width().centimetres(), 21.0, 0.01);
  EXPECT_NEAR(written.last_section().page_height().centimetres(), 29.7, 0.01);

  const auto errors = messages(result, "Ошибка");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].message.starts_with("Ошибка открытия книги " + text::path_text(models_dir() / text::to_path("битая.xlsx"))))
      << errors[0].message;
  const auto warnings = messages(result, "Предупреждение");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].source, "Экспорт Excel в Word");
  EXPECT_NE(warnings[0].message.find("а не рисунками"), std::string::npos) << warnings[0].message;

  if (!make_pdf) return;
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(test::pdf_page_count(pdfs[0]), 2);
}

}  // namespace
}  // namespace velto
