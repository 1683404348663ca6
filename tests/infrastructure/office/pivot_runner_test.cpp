// The one road to a pivot workbook: the choice of method with its fall-backs and final messages, hiding
// of the source sheet, and the creators.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/office/pivot_creators.h"
#include "infrastructure/office/pivot_runner.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto {
namespace {

// `rows` rows over 100 nodes and three years.
DataTable node_currents(std::size_t rows) {
  // The columns are filled in step, one value in each per row, so they end with equal lengths.
  Column node(ColumnType::Text), year(ColumnType::Int), scheme(ColumnType::Text), current(ColumnType::Float);
  for (std::size_t i = 0; i < rows; ++i) {
    // Because 100 leaves remainder 1 when divided by 3, a node meets another year each time it
    // returns: rows 0, 100 and 200 are node 0 in 2025, 2026 and 2027. From 300 rows on, every pair
    // of node and year is present.
    node.push_back(Value("Узел " + std::to_string(i % 100)));
    year.push_back(Value(static_cast<std::int64_t>(2025 + i % 3)));
    scheme.push_back(Value(std::string("Нормальная")));
    current.push_back(Value(static_cast<double>(i % 1000)));
  }
  return DataTable::from_columns({{"Узел", std::move(node)}, {"Год", std::move(year)}, {"Схема", std::move(scheme)},
                                  {"Ток", std::move(current)}});
}

PivotTaskConfig currents_config() {
  // The field names must match the column headings of node_currents exactly.
  // FailuresBeforeAndDuringTheBuild shows what an unknown name does.
  PivotTaskConfig config;
  config.sheet_name = "Сводная_Ток";
  config.pivot_name = "pt_Ток";
  config.row_fields = {"Узел"};
  config.column_fields = {"Год"};
  config.data_fields = {{"Ток", "I, А"}};
  config.page_fields = std::vector<std::string>{"Схема"};
  return config;
}

struct Message {
  std::string category, source, text;
};

// The workbook path is only named here and no file is created, so a test can also check that
// nothing was written.
class PivotRunnerTest : public test::WorkDbTest {
 protected:
  PivotRunnerTest() { CalcMessagesCollector::clear(); }
  ~PivotRunnerTest() override { CalcMessagesCollector::clear(); }

  std::vector<Message> messages() {
    // Messages still held by the collector are missing from the table until they are flushed, so
    // this has to come before the read.
    CalcMessagesCollector::flush();
    std::vector<Message> out;
    // An unavailable store counts as no messages, so a case that expects none gets an empty list.
    if (!CalcMessagesDB::availability()) return out;
    const DataTable stored = CalcMessagesDB::get_df();
    for (std::size_t r = 0; r < stored.row_count(); ++r)
      out.push_back({as_text(stored.at(r, "Категория")), as_text(stored.at(r, "Источник")),
                     as_text(stored.at(r, "Сообщение"))});
    return out;
  }

  // Opening the file anew makes the checks see what was really saved.
  xlsx::Workbook reopen() const { return xlsx::Workbook::open(book); }

  std::filesystem::path book = dir / "Сводные.xlsx";
};

// Here there is no Excel: on Windows because it is not installed, elsewhere because it cannot be.
#ifdef _WIN32
const std::string kPlatformWarning = "Excel не установлен: построена статическая сводная.";
#else
const std::string kPlatformWarning = "Сводные таблицы Excel доступны только на Windows: построена статическая сводная.";
#endif

TEST_F(PivotRunnerTest, LargeSourcesTakeTheStaticRouteWithAWarning) {
  // The size lies clearly above the limit of 100000, so the row count alone sends the pivot to the
  // static route.
  const DataTable data = node_currents(150000);
  auto config = currents_config();
  EXPECT_EQ(choice_pivot("Данные_Ток", data, book, config, false, std::string("Токи в узлах")), PivotMethod::FRAME);
  const auto stored = messages();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].category, "Предупреждение");
  EXPECT_EQ(stored[0].source, "Сводные таблицы");
  // The message names the pivot by its title when there is one. Only the beginning is compared, so
  // more text may follow.
  EXPECT_TRUE(stored[0].text.starts_with(
      "Сводная «Токи в узлах»: строк 150000 > рекомендуемого предела 100000 для COM PivotTable."))
      << stored[0].text;
  auto wb = reopen();
  // The order shows that the source sheet was written before the pivot sheet.
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Данные_Ток", "Сводная_Ток"}));
  EXPECT_EQ(wb.sheet_state("Данные_Ток"), xlsx::SheetState::visible);
  EXPECT_EQ(wb.sheet("Сводная_Ток").value(1, 2), xlsx::CellValue{std::string("Токи в узлах")});
}

TEST_F(PivotRunnerTest, MethodChoiceAndItsMessages) {
  // No title is given in these cases, so the sheet name stands in its place.
  const std::string row_warning =
      "Сводная «Сводная_Ток»: строк 100001 > рекомендуемого предела 100000 для COM PivotTable.";
  // Together the cases cover both sides of the row limit, the automatic choice and a direct
  // request for the static pivot. All of them end with FRAME, so only the message tells the routes
  // apart.
  const struct {
    PivotMethod requested;
    std::size_t rows;
    std::string message_start;  // empty: no message
  } cases[] = {
      {PivotMethod::EXCEL, 100000, kPlatformWarning},  // exactly the limit stays with Excel, which is not here
      {PivotMethod::EXCEL, 100001, row_warning},
      {PivotMethod::AUTO, 10, kPlatformWarning},
      {PivotMethod::FRAME, 10, ""},
  };
  for (const auto& c : cases) {
    // Without this the sheets of the previous case would still be in the file. On the first pass
    // there is nothing to remove, which is no error.
    std::filesystem::remove(book);
    // messages() reads everything stored, so a new session is needed for the count of one to hold
    // in each case.
    CalcMessagesCollector::begin_session();
    auto config = currents_config();
    PivotRunner runner{"Данные_Ток", node_currents(c.rows), book, config, c.requested};
    EXPECT_EQ(runner.execute(false, std::nullopt, /*save_source_data=*/false), PivotMethod::FRAME);
    // The runner's field is updated to the method really used: a request for EXCEL or AUTO reads
    // FRAME afterwards.
    EXPECT_EQ(runner.pivot_method, PivotMethod::FRAME);
    const auto stored = messages();
    if (c.message_start.empty()) {
      EXPECT_TRUE(stored.empty()) << c.rows;
    } else {
      // Exactly one message also for 100001 rows: once the row count has decided, the platform
      // warning is not added.
      ASSERT_EQ(stored.size(), 1u) << c.rows;
      EXPECT_EQ(stored[0].category, "Предупреждение");
      EXPECT_EQ(stored[0].source, "Сводные таблицы");
      EXPECT_TRUE(stored[0].text.starts_with(c.message_start)) << stored[0].text;
    }
    EXPECT_EQ(reopen().sheet_names(), (std::vector<std::string>{"Сводная_Ток"})) << "no source sheet written";
  }
}

TEST_F(PivotRunnerTest, CreatorsStyleAndHideAsAsked) {
  const DataTable data = node_currents(30);
  {
    auto config = currents_config();
    FramePivotCreator creator;
    EXPECT_EQ(creator.create_pivot("Данные_Ток", data, book, config, std::string("1. Токи")), PivotMethod::FRAME);
    auto wb = reopen();
    EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Сводная_Ток"}));
    // This heading in B2 and the hidden column A are the marks of the styling step. The Excel
    // creator below is checked for the absence of both.
    EXPECT_EQ(wb.sheet("Сводная_Ток").value(2, 2), xlsx::CellValue{std::string("Наименование")});
    EXPECT_TRUE(wb.sheet("Сводная_Ток").column_hidden(1));
  }
  // The file is removed between the blocks so that each list of sheets belongs to one creator.
  std::filesystem::remove(book);
  {
    // The Excel creator keeps the source sheet, hidden, and restyles nothing when the static pivot was built.
    auto config = currents_config();
    ExcelPivotCreator creator;
    EXPECT_EQ(creator.create_pivot("Данные_Ток", data, book, config, std::string("2. Токи")), PivotMethod::FRAME);
    auto wb = reopen();
    EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Данные_Ток", "Сводная_Ток"}));
    EXPECT_EQ(wb.sheet_state("Данные_Ток"), xlsx::SheetState::hidden);
    EXPECT_NE(wb.sheet("Сводная_Ток").value(2, 2), xlsx::CellValue{std::string("Наименование")});
    EXPECT_FALSE(wb.sheet("Сводная_Ток").column_hidden(1));
  }
  std::filesystem::remove(book);
  {
    auto config = currents_config();
    // Hiding is an option of the call and works for a requested static pivot as well, without a
    // creator in between.
    choice_pivot("Данные_Ток", data, book, config, /*hide_sheet_data=*/true, std::nullopt, PivotMethod::FRAME);
    EXPECT_EQ(reopen().sheet_state("Данные_Ток"), xlsx::SheetState::hidden);
  }
}

TEST_F(PivotRunnerTest, FailuresBeforeAndDuringTheBuild) {
  auto invalid = currents_config();
  // The data has no such column. The configuration is checked before anything is written, which is
  // why no file exists after the exception.
  invalid.row_fields = {"Подстанция"};
  EXPECT_THROW(choice_pivot("Данные_Ток", node_currents(5), book, invalid), ValueError);
  EXPECT_FALSE(std::filesystem::exists(book));

  // A pivot that cannot be computed is a final message of its own; the source sheet stays.
  const DataTable data = DataTable::from_rows({"Узел", "Год", "Схема", "Ток", "Ток2"},
                                              {{Value(std::string("У")), Value(std::int64_t{2025}),
                                                Value(std::string("Н")), Value(1.0), Value(2.0)}});
  auto clash = currents_config();
  // Two data fields under the same caption "I" pass the first check but collide while the pivot is
  // computed.
  clash.data_fields = {{"Ток", "I"}, {"Ток2", "I"}};
  // The call neither throws nor returns another value, so the caller learns of the failure only
  // from the stored message.
  EXPECT_EQ(choice_pivot("Данные_Ток", data, book, clash, false, std::nullopt, PivotMethod::FRAME), PivotMethod::FRAME);
  const auto stored = messages();
  // The count of one also shows that the exception for the unknown field stored no message.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].category, "Ошибка");
  EXPECT_EQ(stored[0].source, "Сводные таблицы");
  EXPECT_TRUE(stored[0].text.starts_with("Ошибка при создании сводной таблицы: ")) << stored[0].text;
  // The source sheet was saved before the build started, and the failed pivot leaves no sheet of
  // its own.
  EXPECT_EQ(reopen().sheet_names(), (std::vector<std::string>{"Данные_Ток"}));
}

TEST(PivotCreatorFactory, OneCreatorPerConcreteMethod) {
  // The temporary owner lives until the end of the full expression, so the raw pointer is still
  // valid while it is compared.
  EXPECT_NE(dynamic_cast<ExcelPivotCreator*>(PivotCreatorFactory::create(PivotMethod::EXCEL).get()), nullptr);
  // The owner gets a name here because the pointer taken from it is used in the statements after.
  const auto frame = PivotCreatorFactory::create(PivotMethod::FRAME, PivotStyleOptions{.apply_conditional_formatting = false});
  const auto* frame_creator = dynamic_cast<FramePivotCreator*>(frame.get());
  ASSERT_NE(frame_creator, nullptr);
  EXPECT_FALSE(frame_creator->style_options().apply_conditional_formatting);
  try {
    // AUTO is no concrete method, so the factory refuses it instead of choosing one. Resolving it
    // is the runner's part.
    PivotCreatorFactory::create(PivotMethod::AUTO);
    FAIL() << "AUTO must be resolved before";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Неподдерживаемый метод создания сводных: auto");
  }
}

}  // namespace
}  // namespace velto
