// The end option of "БРМ": the section appendix from the panel's values, and the note holding only
// that section.

#include "application/options/calc/brm_end.h"

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "core/docx/document.h"
#include "core/docx/section.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Points the result directory and the database at a temporary directory, but stores no rows, so
// that the case without data starts empty. The other tests call store_rows or save their own
// tables. Registering the section and writing the note are two calls that share one context: the
// first fills the appendix manager, the second builds the document.
class BrmEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before the change, since PATHS_WORK is global and TearDown has to put it back.
    saved_paths_ = PATHS_WORK;
    PATHS_WORK.dir_result_date = dir_.path();
    work_database::set_path_source([this] { return dir_ / text::to_path("Данные.db"); });
  }
  void TearDown() override {
    // The source captured this fixture and must not be called after it is gone.
    work_database::set_path_source({});
    PATHS_WORK = saved_paths_;
  }

  // One regime across three tables: Balance_Q carries its name, "Зима 2026", as in Models, while
  // Range_U refers to it by rm_id 1.
  void store_rows() const {
    TableDB("Balance_Q").save_df(DataTable::from_rows({"name", "area_qn"}, {{Value("Зима 2026"), Value(10.0)}}));
    TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Наименование режима"}, {{Value(1), Value("Зима 2026")}}));
    TableDB("Range_U").save_df(DataTable::from_rows({"ny", "uhom", "name", "dname", "vras", "rm_id"},
                                                    {{Value(1), Value(110.0), Value("А"), Value(""), Value(115.0), Value(1)}}));
  }

  BrmEndMainProcess option(yaml::Node values) {
    values.set("DISABLE_PANEL", false);
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.data_panel = DataPanel("4 БРМ", std::move(values));
    return BrmEndMainProcess(std::move(kwargs));
  }

  // Holds a pointer to the fixture's manager, so what one step registers is still there for the
  // next.
  EndMainProcessContext context() {
    EndMainProcessContext ctx;
    ctx.appendix_manager = &appendices_;
    return ctx;
  }

  velto::test::TempDir dir_;
  PathManagerWork saved_paths_;
  ManagerGoTask tasks_;
  notes::AppendixManager appendices_;
};

TEST_F(BrmEnd, SectionNumberAndTitleFromThePanel) {
  store_rows();
  // Without a title the defaults apply. "[4.1]" is not a whole number, so it stays in the text and
  // the number remains 4, while "5 Компенсация" gives 5 even without brackets.
  const std::vector<std::tuple<std::optional<std::string>, std::int64_t, std::string>> cases{
      {std::nullopt, 4, "Регулирование напряжения и компенсация реактивной мощности"},
      {"[4.1] Регулирование", 4, "[4.1] Регулирование"},
      {"5 Компенсация", 5, "Компенсация"},
  };
  for (const auto& [title, number, text] : cases) {
    // A new manager for each case, otherwise the sections would pile up and the check for exactly
    // one would fail from the second case on.
    notes::AppendixManager manager;
    yaml::Node values = yaml::Node::mapping({});
    if (title) values.set("SECTION_TITLE", *title);
    EndMainProcessContext ctx;
    ctx.appendix_manager = &manager;
    option(values).save_result_processes(ctx);
    const auto registered = manager.get_appendix_by_type(notes::AppendixType::SECTION_BRM);
    ASSERT_EQ(registered.size(), 1u);
    const notes::Node& metadata = registered.front()->metadata;
    EXPECT_EQ(metadata.get("section_number").as_int(), number);
    EXPECT_EQ(metadata.text_at("section_title"), text);
    // The panel sets no pattern, so this is the default; its "[1]" is the place of the table
    // number, which the note fills in as 4.1.
    EXPECT_EQ(metadata.text_at("balance_pattern"), "Таблица [1] - Баланс реактивной мощности, Мвар");
    EXPECT_TRUE(metadata.get("split_by_year").as_bool());  // the key's default
  }
}

// Neither step throws without data: registering passes quietly with a debug line, while asking for
// the note gives a warning, as then a document was expected.
TEST_F(BrmEnd, NoDataNoAppendixNoNote) {
  velto::test::LogCapture log;
  EndMainProcessContext ctx = context();
  BrmEndMainProcess brm = option(yaml::Node::mapping({}));
  brm.save_result_processes(ctx);
  EXPECT_TRUE(appendices_.get_all_appendices().empty());
  EXPECT_TRUE(log.contains("БРМ: нет данных в БД, пропуск", "debug"));
  brm.create_standalone_note(ctx);
  EXPECT_TRUE(log.contains("БРМ: нет данных для создания автономной ПЗ", "warning"));
  EXPECT_FALSE(stdfs::exists(dir_ / text::to_path("Пояснительная_записка.docx")));
}

TEST_F(BrmEnd, StandaloneNoteNumbersItsSectionAndTakesAFreeName) {
  store_rows();
  EndMainProcessContext ctx = context();
  BrmEndMainProcess brm = option(yaml::Node::mapping({}));
  brm.save_result_processes(ctx);
  // Needs the section registered by the call before it; without it the note is not written.
  brm.create_standalone_note(ctx);
  const stdfs::path note = dir_ / text::to_path("Пояснительная_записка.docx");
  ASSERT_TRUE(stdfs::exists(note));

  docx::Document document(note);
  std::vector<std::string> texts;
  for (const auto& paragraph : document.paragraphs()) texts.push_back(paragraph.text());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Содержание"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Регулирование напряжения и компенсация реактивной мощности"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Таблица 4.1 - Баланс реактивной мощности, Мвар"), texts.end());
  EXPECT_EQ(document.tables().size(), 2u);
  // Portrait, the two tables each on a landscape page, then portrait again.
  std::vector<bool> landscape;
  // The orientation is read from the page size: a section wider than high is landscape.
  for (const auto& section : document.sections()) landscape.push_back(section.page_width().emu() > section.page_height().emu());
  EXPECT_EQ(landscape, (std::vector<bool>{false, true, true, false}));

  // The first note is kept and the second gets "(1)" in its name.
  brm.create_standalone_note(ctx);
  EXPECT_TRUE(stdfs::exists(dir_ / text::to_path("Пояснительная_записка(1).docx")));
}

// The balance has rows for two regimes and so gives tables 4.1 and 4.2, one for each year; the
// voltages belong to rm_id 1 alone and give the single table 4.3. No stored table has a year
// column, so the year can come only from the regime's name.
TEST_F(BrmEnd, StandaloneNoteSplitByYear) {
  TableDB("Balance_Q").save_df(DataTable::from_rows(
      {"name", "area_qn"}, {{Value("Зима 2026"), Value(12.5)}, {Value("Зима 2027"), Value(13.5)}}));
  TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Наименование режима"},
                                                 {{Value(1), Value("Зима 2026")}, {Value(2), Value("Зима 2027")}}));
  TableDB("Range_U").save_df(DataTable::from_rows({"ny", "uhom", "name", "dname", "vras", "rm_id"},
                                                  {{Value(1), Value(220.0), Value("А"), Value(""), Value(49.94), Value(1)}}));
  EndMainProcessContext ctx = context();
  BrmEndMainProcess brm = option(yaml::Node::mapping({}));
  brm.save_result_processes(ctx);
  brm.create_standalone_note(ctx);
  docx::Document document(dir_ / text::to_path("Пояснительная_записка.docx"));
  std::string all;
  // The newline marks the end of a paragraph, so the fragment "(2026 г)\n" matches only where a
  // paragraph closes with the year.
  for (const auto& paragraph : document.paragraphs()) all += paragraph.text() + "\n";
  for (const char* fragment : {"на период 2026\u20132027 гг.,", "представлены в таблицах 4.1, 4.2.", "приведен в таблицах 4.3.",
                               "Таблица 4.1 - Баланс реактивной мощности, Мвар (2026 г)",
                               "Таблица 4.2 - Баланс реактивной мощности, Мвар (2027 г)", "(2026 г)\n"})
    EXPECT_NE(all.find(fragment), std::string::npos) << fragment << "\n" << all;
  ASSERT_EQ(document.tables().size(), 3u);
  // Halves go to the even number in the balance: 12.5 is shown as 12 and 13.5 as 14. The voltage
  // keeps one decimal, 49.94 as 49.9.
  EXPECT_EQ(document.tables()[0].cell(1, 1).text(), "12");
  EXPECT_EQ(document.tables()[1].cell(1, 1).text(), "14");
  EXPECT_EQ(document.tables()[2].cell(1, 1).text(), "49.9");
}

}  // namespace
}  // namespace velto
