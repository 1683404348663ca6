/*
 * Exercises two buffers that gather calculation messages and situation changes in memory and
 * append them to the work database on flush. The tests add entries, flush, and read the rows back
 * through the table classes, checking the log text and the buffer count along the way. Both
 * buffers and their saving flags are reached through static calls, so their state outlives a
 * single test. A separate test fixes the text form of the UTC time stamp.
 */
#include <gtest/gtest.h>

#include "core/concurrency/locks.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/fake_combination.h"
#include "support/log_capture.h"

namespace velto {
namespace {

// Clears both collectors before and after each test, because their buffers are static and rows
// left by one test would otherwise be counted in the next.
class CollectorsTest : public test::WorkDbTest {
 protected:
  CollectorsTest() {
    CalcMessagesCollector::clear();
    SRSChangesCollector::clear();
  }
  ~CollectorsTest() override {
    CalcMessagesCollector::clear();
    SRSChangesCollector::clear();
  }
};

TEST_F(CollectorsTest, RepeatedMessagesAreBufferedOnce) {
  CalcMessagesCollector::add(CATEGORY_WARNING, "Модуль расчёта", "Файл пропущен");
  CalcMessagesCollector::add(CATEGORY_WARNING, "Модуль расчёта", "Файл пропущен");
  CalcMessagesCollector::add(CATEGORY_ERROR, "Модуль расчёта", "Файл пропущен");
  CalcMessagesCollector::add(CATEGORY_WARNING, "ИИ помощник", "Файл пропущен");
  // Four adds leave three entries: the second equals the first, while the third differs in
  // category and the fourth in source, so both take part in the comparison.
  EXPECT_EQ(CalcMessagesCollector::count(), 3u);

  test::LogCapture log;
  CalcMessagesCollector::flush();
  EXPECT_TRUE(log.contains("Сохранено 3 записей Calc_Messages", "info"));
  EXPECT_EQ(CalcMessagesCollector::count(), 0u);
  // After a flush the same message is buffered again: the reader drops repeats.
  CalcMessagesCollector::add(CATEGORY_WARNING, "Модуль расчёта", "Файл пропущен");
  CalcMessagesCollector::flush();
  const DataTable stored = CalcMessagesDB::get_df();
  // Three rows come from the first flush and one from the second, so repeats are dropped within
  // one buffer and not against what is already stored.
  ASSERT_EQ(stored.row_count(), 4u);
  EXPECT_EQ(stored.row_values(0).at(0), Value(std::string("Предупреждение")));
  EXPECT_EQ(stored.row_values(1).at(0), Value(std::string("Ошибка")));
  EXPECT_EQ(stored.row_values(2).at(1), Value(std::string("ИИ помощник")));
  EXPECT_EQ(columns_of("Calc_Messages"), (std::vector<std::string>{"Категория", "Источник", "Сообщение", "Время"}));
}

TEST_F(CollectorsTest, SavingOffUntilSwitchedOnByFlushClearOrBeginSession) {
  CalcMessagesCollector::enable_saving(false);
  // A message offered while saving is off is discarded, not kept for later, hence the count of
  // zero.
  CalcMessagesCollector::add(CATEGORY_INFO, "a", "b");
  EXPECT_EQ(CalcMessagesCollector::count(), 0u);
  EXPECT_FALSE(CalcMessagesCollector::is_enabled());
  // A flush of nothing writes nothing, creates no table and switches saving on.
  CalcMessagesCollector::flush();
  EXPECT_TRUE(CalcMessagesCollector::is_enabled());
  EXPECT_FALSE(std::filesystem::exists(db));

  CalcMessagesCollector::enable_saving(false);
  // Unlike an empty flush, begin_session creates the table at once: its four columns can be read
  // although availability() is still false, since that needs rows.
  CalcMessagesCollector::begin_session();
  EXPECT_TRUE(CalcMessagesCollector::is_enabled());
  EXPECT_EQ(columns_of("Calc_Messages"), (std::vector<std::string>{"Категория", "Источник", "Сообщение", "Время"}));
  EXPECT_FALSE(CalcMessagesDB::availability());
  CalcMessagesCollector::add(CATEGORY_INFO, "a", "b");
  CalcMessagesCollector::flush();
  EXPECT_TRUE(CalcMessagesDB::availability());
  // Starting a second session removes the row stored by the flush above, so availability() turns
  // false again.
  CalcMessagesCollector::begin_session();
  EXPECT_FALSE(CalcMessagesDB::availability());
}

TEST_F(CollectorsTest, AFailedFlushKeepsTheBufferAndTheFlag) {
  // The message has to be added before saving is switched off, otherwise it would be dropped and
  // there would be no buffer left to check.
  CalcMessagesCollector::add(CATEGORY_INFO, "a", "b");
  CalcMessagesCollector::enable_saving(false);
  // The folder "нет" does not exist under the test directory, so the database cannot be opened
  // there and the flush throws.
  work_database::set_path_source([this] { return dir / "нет" / "Данные.db"; });
  EXPECT_THROW(CalcMessagesCollector::flush(), FileNotFoundError);
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  EXPECT_FALSE(CalcMessagesCollector::is_enabled());
  // On the work's error path a failed write is logged and the work's error propagates.
  test::LogCapture log;
  // Two errors meet here: the work throws ValueError and the flush that follows fails on the path.
  // The caller gets the first, and the second goes to the log.
  EXPECT_THROW(CalcMessagesCollector::flush_after([] { throw ValueError("сбой"); }), ValueError);
  EXPECT_TRUE(log.contains("Не удалось сохранить сообщения расчета", "error"));
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
}

TEST_F(CollectorsTest, FlushAfterWritesWhatTheWorkAddedAlsoWhenItFails) {
  // The message is added just before the throw, so an empty buffer afterwards shows that
  // flush_after writes on the error path too and then lets the ValueError through.
  EXPECT_THROW(CalcMessagesCollector::flush_after([] {
                 CalcMessagesCollector::add(CATEGORY_ERROR, "Модуль расчёта", "до сбоя");
                 throw ValueError("сбой");
               }),
               ValueError);
  EXPECT_EQ(CalcMessagesCollector::count(), 0u);
  CalcMessagesCollector::flush_after([] { CalcMessagesCollector::add(CATEGORY_INFO, "Модуль расчёта", "готово"); });
  const DataTable stored = CalcMessagesDB::get_df();
  ASSERT_EQ(stored.row_count(), 2u);
  EXPECT_EQ(stored.at(0, 2), Value(std::string("до сбоя")));
  EXPECT_EQ(stored.at(1, 2), Value(std::string("готово")));
}

TEST(UtcIsoTime, DateTimeMicrosecondsAndOffset) {
  const std::string now = utc_iso_time_now();
  // The date, the "T" and the time to seconds take 19 characters and the offset "+00:00" 6, giving
  // 25. A fraction of a point and six digits adds 7, giving 32.
  ASSERT_TRUE(now.size() == 25u || now.size() == 32u) << now;
  EXPECT_EQ(now.substr(now.size() - 6), "+00:00");
  EXPECT_EQ(now[10], 'T');
}

TEST_F(CollectorsTest, SituationChangesAreBufferedPerElementAndWrittenInOneAppend) {
  const test::FakeElement line = test::marked_branch("1,2", 4, "Л-1");
  const test::FakeElement repair = test::marked_branch("5,6", 8, "Л-3");
  const test::FakeCombination combination{{KeyNameElementComb::REPAIR, repair}, {KeyNameElementComb::DISABLE, line}};
  SRSChangesCollector::add(combination, 1, 2);
  SRSChangesCollector::add(combination, 1, 2);
  SRSChangesCollector::add(test::FakeCombination{}, 1, 3);
  // Each combination holds two elements, so two adds make four entries. Equal entries are not
  // merged here, unlike messages, and the empty combination adds none.
  EXPECT_EQ(SRSChangesCollector::count(), 4u);
  SRSChangesCollector::enable_saving(false);
  SRSChangesCollector::add(combination, 1, 4);
  EXPECT_EQ(SRSChangesCollector::count(), 4u);

  test::LogCapture log;
  SRSChangesCollector::flush();
  EXPECT_TRUE(log.contains("Сохранено 4 записей SRS_Changes", "info"));
  // The flush keeps the flag the runner set for the model: a later panel stores nothing either.
  EXPECT_FALSE(SRSChangesCollector::is_enabled());
  SRSChangesCollector::add(combination, 1, 5);
  EXPECT_EQ(SRSChangesCollector::count(), 0u);
  // The flush left the flag off, so it is switched on again by hand.
  SRSChangesCollector::enable_saving(true);
  // The adds passed just rm_id 1 and comb_id 2; finding the rows under action_id 1 shows the value
  // used when no action is given.
  const DataTable stored = SRSChangesDB::get_by_action(1, 2, 1);
  ASSERT_EQ(stored.row_count(), 4u);
  EXPECT_EQ(stored.at(0, ColumnKey("Роль элемента")), Value(std::string("Ремонт")));
  EXPECT_EQ(stored.at(1, ColumnKey("Ключ")), Value(std::string("1,2")));
}

}  // namespace
}  // namespace velto
