// Numbered drawings of a small work database: their numbers stored, the Word document of figures
// (EMF pictures through Inkscape), its PDF, and the list workbook with its macro.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/docx/document.h"
#include "core/fs/file_io.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_export_service.h"
#include "domain/drawings/drawings_list_service.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/stop_requested.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/dxf/docx_to_pdf.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/external_program.h"
#include "support/pdf_fixture.h"
#include "support/test_artifacts.h"
#include "support/temp_base_folder.h"
#include "support/temp_dir.h"
#include "support/test_rm_tasks.h"

namespace velto::drawings {
namespace {

namespace stdfs = std::filesystem;

// The tests run the numbering and export of drawings against a temporary work database and run
// folder. SetUp stores the models, situations and drawing records and writes an SVG picture for
// each record; the services then number the drawings, store the numbers and write the Word
// document, the list workbook and its macro, which the tests open again. The work paths, the
// database path source and the message collector are global, so the fixture sets them before a
// test and resets them after it. Tests that convert pictures with the real Inkscape are skipped
// where it is not installed.
Value i(std::int64_t v) { return Value(v); }
// The std::string is built explicitly so that the Value holds text.
Value t(const char* v) { return Value(std::string(v)); }

// The first bracket is the fixed start of the number and the second the counter's first value,
// which here gives Б.1.1.1 and Б.1.2.1. The last two brackets hold the text placed before and
// after the model and situation names.
constexpr const char* kPattern = "[Рисунок Б.1.][1] - Номер СРС. [Вариант 1] ... [Южный энергорайон.]";
constexpr const char* kFile1 = "[1_1_1 Зимний максимум 2026] Нормальная схема сети.rg2";
constexpr const char* kFile2 = "[1_2_1 Зимний максимум 2026] АО ВЛ 110 кВ А-Б.rg2";

// A picture the way the renderer writes one: its size in pixels at 300 dpi (here 6 × 4 inches).
void write_svg(const stdfs::path& path, const char* label) {
  std::ofstream out(path);
  // The label goes into the XML as it is, so it must not contain characters such as < or &.
  out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1800" height="1200" viewBox="0 0 1800 1200">)"
      << R"(<rect width="1800" height="1200" fill="white" stroke="black" stroke-width="8"/>)"
      << R"(<line x1="100" y1="600" x2="1700" y2="600" stroke="blue" stroke-width="12"/>)"
      << R"(<text x="900" y="300" font-size="120" text-anchor="middle">)" << label << "</text></svg>";
}

class DrawingsDocuments : public ::testing::Test {
 protected:
  // The order matters: the run folder and the database path are set before the first table is
  // saved, so everything is written under the temporary directory.
  void SetUp() override {
    // Some tests count messages exactly, so none may remain from an earlier test.
    CalcMessagesCollector::clear();
    // The export makes its macro from this template, which therefore has to be in the temporary
    // base folder.
    stdfs::copy_file(test::source_root() / "help" / text::to_path(kMacroTemplate),
                     base_ / "help" / text::to_path(kMacroTemplate));
    saved_paths_ = PATHS_WORK;
    PATHS_WORK.dir_result_date = dir_.path();
    work_database::set_path_source([this] { return dir_ / "Данные.db"; });
    // The model code 2611 is the one seen in the captions, as in 2611.1.1.
    TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Имя файла", "Наименование режима", "Код модели"},
                                                   {{i(1), t("Зимний максимум 2026"), t("Зимний максимум 2026 г."), i(2611)}}));
    TableDB("Combinations")
        .save_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"},
                                      {{i(1), i(1), t("НР"), t("Нормальная схема сети.")},
                                       {i(1), i(2), t("О"), t("АО ВЛ 110 кВ А-Б.")}}));
    // The outage is stored before the normal scheme, so a document in the right order shows that
    // drawings are sorted by key and not taken as stored.
    TableDB("Drawings_info")
        .save_df(DataTable::from_rows({"action_id", "comb_id", "rm_id", "Имя файла", "Наименование рисунка", "Источник"},
                                      {{i(1), i(2), i(1), t(kFile2), t("АО ВЛ 110 кВ А-Б. перегрузка"), t("Расчёт")},
                                       {i(1), i(1), i(1), t(kFile1), t("Нормальная схема сети."), t("Расчёт")}}));
    stdfs::create_directories(Drawings::drawings_folder());
    // The picture is found by the stored file name with .svg in place of .rg2, so the two names
    // must agree.
    write_svg(Drawings::drawings_folder() / text::to_path("[1_1_1 Зимний максимум 2026] Нормальная схема сети.svg"), "НР");
    write_svg(Drawings::drawings_folder() / text::to_path("[1_2_1 Зимний максимум 2026] АО ВЛ 110 кВ А-Б.svg"), "АО");
  }
  void TearDown() override {
    // The path source captures this fixture and must not outlive it.
    work_database::set_path_source({});
    PATHS_WORK = saved_paths_;
    CalcMessagesCollector::clear();
  }

  static yaml::Node panel() {
    return yaml::Node::mapping(
        {{"DRAWINGS_NAME_PATTERN", kPattern},
         {"DOCX_TITLE", "Приложение Б Результаты расчетов установившихся электроэнергетических режимов в графическом виде"},
         {"DOCX_FORMAT", "A3"},
         {"DOCX_ORIENTATION", "Альбомная"}});
  }

  // Reads the stored numbers and sources into a map, so checks do not depend on row order. The key
  // is built as rm_id, comb_id, action_id, though the tables list action_id first.
  static std::map<DrawingKey, std::pair<std::string, std::string>> stored() {
    std::map<DrawingKey, std::pair<std::string, std::string>> out;
    for (const RowView row : TableNumDrawingsDB::get_df())
      out[{as_int(row[column_key("rm_id")]), as_int(row[column_key("comb_id")]), as_int(row[column_key("action_id")])}] =
          {as_text(row[column_key("Номер рисунка")]), as_text(row[column_key("Источник")])};
    return out;
  }

  test::TempBaseFolder base_;
  test::TempDir dir_{"velto-drawings"};
  PathManagerWork saved_paths_;
};

TEST_F(DrawingsDocuments, SeparateDocumentNumbersStoresAndWritesItsDocumentListAndMacro) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  // The argument of get_new_drawings lists keys to leave out, so an empty set gives every drawing.
  DrawingsExportService::create_separate_drawings_docx(DrawingsExportService::get_new_drawings({}), kPattern, panel(),
                                                       "ПЗ");
  using Stored = std::pair<std::string, std::string>;
  // The source passed to the export, «ПЗ», replaces the «Расчёт» of the drawing records.
  EXPECT_EQ(stored(), (std::map<DrawingKey, Stored>{{{1, 1, 1}, {"Б.1.1.1", "ПЗ"}}, {{1, 2, 1}, {"Б.1.2.1", "ПЗ"}}}));

  // The file is named after the first and the last number in it.
  const auto docx_path = dir_ / text::to_path("Рисунки Б.1.1.1-Б.1.2.1.docx");
  ASSERT_TRUE(stdfs::exists(docx_path));
  docx::Document document(docx_path);
  std::vector<std::string> texts;
  // Paragraphs without text are skipped, which leaves the title and the two captions.
  for (const auto& paragraph : document.paragraphs())
    if (!paragraph.text().empty()) texts.push_back(paragraph.text());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Приложение Б Результаты расчетов установившихся электроэнергетических режимов в графическом виде");
  // The situation number is the model code followed by comb_id and action_id, so key (1, 2, 1)
  // reads 2611.2.1.
  EXPECT_EQ(texts[1], "Рисунок Б.1.1.1 - Номер СРС 2611.1.1. Вариант 1. Зимний максимум 2026 г. Нормальная схема сети. "
                      "Южный энергорайон.");
  // The stored name ends in «перегрузка» without a full stop and gets one here, while a name that
  // already ends in one, as in the caption above, does not get a second.
  EXPECT_EQ(texts[2], "Рисунок Б.1.2.1 - Номер СРС 2611.2.1. Вариант 1. Зимний максимум 2026 г. АО ВЛ 110 кВ А-Б. "
                      "перегрузка. Южный энергорайон.");
  EXPECT_TRUE(document.package().has_part("word/media/image1.emf"));
  EXPECT_TRUE(document.package().has_part("word/media/image2.emf"));
  // A3 landscape: the longer side across.
  EXPECT_GT(document.last_section().page_width().emu(), document.last_section().page_height().emu());
  // The EMF files made on the way are gone.
  EXPECT_FALSE(stdfs::exists(Drawings::drawings_folder() / text::to_path("[1_1_1 Зимний максимум 2026] Нормальная схема сети.emf")));

  const auto list_path = dir_ / text::to_path("Перечень рисунков Б.1.1.1-Б.1.2.1.xlsx");
  xlsx::Workbook book = xlsx::Workbook::open(list_path);
  xlsx::Worksheet& sheet = book.sheet("Рисунки");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(1, 1)), "Формат листа (3 - А3, 4 - А4):");
  // 3 and 1 are the codes for A3 and landscape, taken from the panel settings.
  EXPECT_EQ(xlsx::to_display_text(sheet.value(1, 2)), "3");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(2, 1)), "Ориентация(0 - книжная, 1 - альбомная):");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(2, 2)), "1");
  EXPECT_EQ(sheet.style({3, 2}).fill.foreground.rgb, "00B1E76E");
  EXPECT_EQ(sheet.style({1, 1}).border.left.style, "thin");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(5, 1)), "Имя файла");
  // The table starts with its heading in row 5, so the first drawing is in row 6. The file name
  // keeps its .rg2 extension here.
  EXPECT_EQ(xlsx::to_display_text(sheet.value(6, 1)), kFile1);
  // The list and the document must carry the same caption for a drawing.
  EXPECT_EQ(xlsx::to_display_text(sheet.value(7, 2)), texts[2]);
  EXPECT_EQ(xlsx::to_display_text(sheet.value(6, 3)), text::path_text(Drawings::drawings_folder()));
  ASSERT_EQ(sheet.tables().size(), 1u);
  EXPECT_EQ(sheet.tables()[0].style_name, "TableStyleMedium9");
  EXPECT_EQ(sheet.tables()[0].range.first.row, 5u);
  // Cell B6 as the corner keeps the heading rows and the file name column in view while scrolling.
  EXPECT_EQ(sheet.frozen_panes(), (xlsx::CellRef{6, 2}));

  auto macro_path = list_path;
  macro_path.replace_extension(".rbs");
  // The macro is stored in code page 1251 and has to be decoded before it is searched for the
  // UTF-8 texts of this test.
  const std::string macro = text::decode_cp1251(fs::read_file_bytes(macro_path));
  EXPECT_NE(macro.find(text::path_text(list_path)), std::string::npos);
  EXPECT_NE(macro.find("Worksheets(\"Рисунки\")"), std::string::npos);
  // These two names are placeholders of the template; finding one would mean that it was not
  // replaced.
  EXPECT_EQ(macro.find("path_xl_file"), std::string::npos);
  EXPECT_EQ(macro.find("xl_sheet_name"), std::string::npos);

  // The PDF: captions as text, one figure per page, an outline from the title heading.
  auto pdf_path = docx_path;
  pdf_path.replace_extension(".pdf");
  // Skipping at this point comes after the checks of the document, the list and the macro, which
  // have already run.
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice не установлен";
  ASSERT_TRUE(dxf::convert_docx_to_pdf(docx_path, pdf_path));
  // The dash makes pdftotext write to its standard output, where the text is picked up.
  const auto pdf_text = test::program_output({"pdftotext", text::path_text(pdf_path), "-"}, std::chrono::seconds(60));
  ASSERT_TRUE(pdf_text);
  EXPECT_NE(pdf_text->find("Рисунок Б.1.1.1 - Номер СРС 2611.1.1."), std::string::npos) << *pdf_text;
  EXPECT_EQ(test::pdf_page_count(pdf_path), 2);
  if (test::have_qpdf()) { EXPECT_FALSE(test::pdf_outline(pdf_path).empty()); }
  test::render_first_page(pdf_path, "drawings_document_first_page", 40);

  // The same document asked for again goes to a new name, and the appendix carries it.
  const auto appendix = Drawings::convert_drawings_to_docx(
      Drawings::document_rows(read_drawing_frame(), Drawings::drawings_folder()), "Рисунки Б.1.1.1-Б.1.2.1",
      {3, 1}, nullptr);
  ASSERT_TRUE(appendix->output_path);
  // The first document exists by now, so it is kept and the new one gets a suffix.
  EXPECT_EQ(text::path_text(appendix->output_path->filename()), "Рисунки Б.1.1.1-Б.1.2.1 (v1).docx");
}

TEST_F(DrawingsDocuments, MissingPictureIsLeftOutWithAWarning) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  // The database record stays and only its picture is gone.
  stdfs::remove(Drawings::drawings_folder() / text::to_path("[1_2_1 Зимний максимум 2026] АО ВЛ 110 кВ А-Б.svg"));
  DrawingFrame frame = read_drawing_frame();
  DrawingsNameCalc names{kPattern};
  // Gives the drawings their captions in memory; the document is then built from this frame
  // without storing numbers.
  frame = DrawingsExportService::generate_drawing_names(frame, names);
  const auto appendix =
      Drawings::convert_drawings_to_docx(Drawings::document_rows(frame, Drawings::drawings_folder()), "Рисунки", {4, 0}, nullptr);
  docx::Document document(*appendix->output_path);
  // One figure is still written, and the missing one adds exactly one message without failing the
  // export.
  EXPECT_TRUE(document.package().has_part("word/media/image1.emf"));
  EXPECT_FALSE(document.package().has_part("word/media/image2.emf"));
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  // A4 portrait.
  EXPECT_LT(document.last_section().page_width().emu(), document.last_section().page_height().emu());
}

// «Отмена» during the end of a run reaches the document between its figures: it is not written.
TEST_F(DrawingsDocuments, AStopOfTheRunEndsTheDocumentUnwritten) {
  // The rows are read before the thread starts, so the worker has nothing but the document to
  // make.
  const auto rows = Drawings::document_rows(read_drawing_frame(), Drawings::drawings_folder());
  std::exception_ptr error;
  std::atomic<bool> started{false};
  std::atomic<bool> asked{false};
  const auto worker = std::make_shared<StoppableThread>(
      [&] {
        // Reports that the worker is running and then holds it until the stop has been requested.
        // The conversion thus begins with the stop already pending, and the result does not depend
        // on timing.
        started = true;
        while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // An exception must not leave the thread function, so it is kept and examined by the test.
        try {
          Drawings::convert_drawings_to_docx(rows, "Рисунки", {3, 1}, nullptr);
        } catch (...) {
          error = std::current_exception();
        }
      },
      "MainWorkerThread");
  worker->start();
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Has to come before asked is set, or the conversion could begin without a stop to notice.
  worker->stop();
  asked = true;
  // error is read after the worker has finished, so the two threads do not touch it at once.
  ASSERT_TRUE(worker->wait_for_completion(30.0));
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), StopRequestedError);
  EXPECT_FALSE(stdfs::exists(dir_ / "Рисунки.docx"));
}

#ifndef _WIN32
// Inkscape ends well but its pictures are cut short, as on a disk that filled up while it wrote them:
// the error names the picture and says it is incomplete, not that it is missing.
TEST_F(DrawingsDocuments, ACutShortPictureIsNamedAsIncompleteNotMissing) {
  const auto program = dir_ / "bin" / "inkscape";
  test::write_file(program, "#!/bin/sh\n"
                            "for a in \"$@\"; do case \"$a\" in\n"
                            "  --export-filename=*) printf 'EMF' > \"${a#--export-filename=}\" ;;\n"
                            "  *.svg) printf 'EMF' > \"${a%.svg}.emf\" ;;\n"
                            "esac; done\n");
  // The script must be executable to be started as a program.
  stdfs::permissions(program, stdfs::perms::owner_all);
  // The fixture does not restore this setting, so the test does it itself.
  const std::string saved = USER.general.inkscape_path;
  USER.general.inkscape_path = text::path_text(program);
  DrawingFrame frame = read_drawing_frame();
  DrawingsNameCalc names{kPattern};
  frame = DrawingsExportService::generate_drawing_names(frame, names);
  std::string error;
  // The exception is caught here so that the setting is put back before the checks run.
  try {
    Drawings::convert_drawings_to_docx(Drawings::document_rows(frame, Drawings::drawings_folder()), "Рисунки", {4, 0},
                                       nullptr);
  } catch (const std::exception& e) {
    error = e.what();
  }
  USER.general.inkscape_path = saved;
  EXPECT_EQ(error.find("не найден"), std::string::npos) << error;
  // The 3 bytes are the text EMF, which printf writes without a line end. If nothing is thrown,
  // error stays empty and this check fails.
  EXPECT_NE(error.find("Нормальная схема сети.emf (из [1_1_1 Зимний максимум 2026] Нормальная схема сети.svg) "
                       "записан не полностью или повреждён (3 байт)"),
            std::string::npos)
      << error;
}
#endif

TEST_F(DrawingsDocuments, DocumentsNamedFromUserTextStayInTheRunFolder) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  const auto rows = Drawings::document_rows(read_drawing_frame(), Drawings::drawings_folder());
  // A slash becomes an underscore, and so does each character of a leading «../»: three of them
  // give nine underscores.
  const struct {
    const char* title;
    const char* file;
  } cases[] = {{"110/220 кВ", "110_220 кВ.docx"}, {"../../../escaped", "_________escaped.docx"}};
  for (const auto& c : cases) {
    const auto appendix = Drawings::convert_drawings_to_docx(rows, c.title, {3, 1}, nullptr);
    ASSERT_TRUE(appendix->output_path) << c.title;
    EXPECT_EQ(*appendix->output_path, dir_ / text::to_path(c.file));
    EXPECT_TRUE(stdfs::exists(*appendix->output_path)) << c.title;
  }
  // The path is normalised to the place the title would have reached outside the run folder, where
  // no file may appear.
  EXPECT_FALSE(stdfs::exists((dir_ / "../../../escaped.docx").lexically_normal()));
  // Single dots inside a name are kept, so «Б.1» survives while «../» turns into three
  // underscores.
  EXPECT_EQ(Drawings::_get_name_file_excel("../Б.1/2"), dir_ / text::to_path("Перечень рисунков ___Б.1_2.xlsx"));
}

TEST_F(DrawingsDocuments, NumbersInKeyOrderAndTheirMergeIntoStoredNumbers) {
  // Both drawings already have numbers, so the calls below have to merge with stored rows.
  TableDB("Numbers_drawings")
      .save_df(DataTable::from_rows({"action_id", "comb_id", "rm_id", "Код модели", "Номер рисунка", "Источник"},
                                    {{i(1), i(1), i(1), i(2611), t("К.1.1"), t("ПЗ")},
                                     {i(1), i(2), i(1), i(2611), t("К.5.1"), t("Оборудование")}}));
  // With a key set, one drawing is numbered, and counting starts from the pattern's first value
  // and not after the stored К.5.1.
  const auto [frame, range] =
      DrawingsExportService::process_drawings(TableDB("Models").get_df(), "[Рисунок К.][1] - Номер СРС. [] ... []",
                                              DrawingKeys{{1, 2, 1}});
  ASSERT_EQ(frame.size(), 1u);
  // A single drawing gives one number and no dash.
  EXPECT_EQ(range, "К.1.1");
  using Stored = std::pair<std::string, std::string>;
  // The chosen drawing takes its new number and the source of its record, while the other row is
  // untouched. Two drawings can therefore hold К.1.1 after a partial run.
  EXPECT_EQ(stored(), (std::map<DrawingKey, Stored>{{{1, 1, 1}, {"К.1.1", "ПЗ"}}, {{1, 2, 1}, {"К.1.1", "Расчёт"}}}));

  const auto [both, both_range] =
      DrawingsExportService::process_drawings(TableDB("Models").get_df(), "[Рисунок К.][1] - Номер СРС. [] ... []");
  // Without a key set both drawings are numbered in key order, which gives К.1.1 and К.2.1.
  EXPECT_EQ(both_range, "К.1.1-К.2.1");
  // Keys passed in count as already present; with both given nothing is new, with one given the
  // other remains.
  EXPECT_TRUE(DrawingsExportService::get_new_drawings({{1, 1, 1}, {1, 2, 1}}).empty());
  EXPECT_EQ(DrawingsExportService::get_new_drawings({{1, 1, 1}}).size(), 1u);
}

TEST_F(DrawingsDocuments, ListContinuesAfterTheLargestStoredNumber) {
  // The first drawing already has a number and the second has none.
  TableDB("Numbers_drawings")
      .save_df(DataTable::from_rows({"action_id", "comb_id", "rm_id", "Код модели", "Номер рисунка", "Источник"},
                                    {{i(1), i(1), i(1), i(2611), t("Б.1.7.2"), t("ПЗ")}}));
  // The numbered drawing keeps Б.1.7.2. The new one raises the counter from 7 to 8 and its last
  // part starts at 1, giving Б.1.8.1.
  DrawingsListService::create_or_update_list(std::string(kPattern), nullptr);
  const auto list_path = dir_ / text::to_path("Перечень рисунков Б.1.7.2-Б.1.8.1.xlsx");
  ASSERT_TRUE(stdfs::exists(list_path));
  xlsx::Workbook book = xlsx::Workbook::open(list_path);
  xlsx::Worksheet& sheet = book.sheet("Рисунки");
  // rfind with position 0 can match only at the start, so this checks the beginning of the
  // caption.
  EXPECT_EQ(xlsx::to_display_text(sheet.value(6, 2)).rfind("Рисунок Б.1.7.2 - Номер СРС 2611.1.1. Вариант 1.", 0), 0u)
      << xlsx::to_display_text(sheet.value(6, 2));
  EXPECT_EQ(xlsx::to_display_text(sheet.value(7, 2)).rfind("Рисунок Б.1.8.1 - Номер СРС 2611.2.1.", 0), 0u);
  using Stored = std::pair<std::string, std::string>;
  // The old row keeps its source and the added one takes the source of its drawing record.
  EXPECT_EQ(stored(),
            (std::map<DrawingKey, Stored>{{{1, 1, 1}, {"Б.1.7.2", "ПЗ"}}, {{1, 2, 1}, {"Б.1.8.1", "Расчёт"}}}));

  // A key set that matches no drawing writes and stores nothing.
  stdfs::remove(list_path);
  // The list was removed just before, so a file found afterwards could come only from this call.
  DrawingsListService::create_or_update_list(std::string(kPattern), nullptr, std::nullopt, true, DrawingKeys{{9, 9, 9}});
  EXPECT_FALSE(stdfs::exists(list_path));
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(DrawingsDocuments, PdfNotMadeIsAFinalMessageNamingTheDocument) {
  // The document does not exist, so the conversion has to return false and leave one message
  // without throwing.
  EXPECT_FALSE(Drawings::save_pdf_beside(dir_ / "нет.docx"));
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  EXPECT_FALSE(stdfs::exists(dir_ / "нет.pdf"));
}

TEST(DrawingsPattern, OneGroupNumberedPartIsNormalised) {
  // Text that stands before the counter without brackets gets its own pair, so later steps meet
  // one form of pattern.
  EXPECT_EQ(DrawingsExportService::_normalize_drawing_pattern("Рисунок Б.2.[1] - Номер СРС. [] ... []"),
            "[Рисунок Б.2.][1] - Номер СРС. [] ... []");
  // A pattern already in that form comes back unchanged, so normalising twice does no harm.
  EXPECT_EQ(DrawingsExportService::_normalize_drawing_pattern("[Рисунок Б.2.][1] - [] ... []"),
            "[Рисунок Б.2.][1] - [] ... []");
  // With no « - » between number and caption there is nothing to split, and the text is returned
  // as it is.
  EXPECT_EQ(DrawingsExportService::_normalize_drawing_pattern("без разделителя"), "без разделителя");
}

}  // namespace
}  // namespace velto::drawings
