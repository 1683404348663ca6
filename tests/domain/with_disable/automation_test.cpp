/*
 * Checks how Automation reads a model's automation table and describes the scheme behind a record
 * number. A test first fills the tables of a small model, then constructs Automation on it, and
 * asks for "record" or "record.step". The answer is a pair of parallel lists, names and action
 * texts, in which known texts are replaced from the pattern table. Order matters: answers are
 * kept, so later changes of the table are not seen.
 */
#include "domain/with_disable/automation.h"

#include <gtest/gtest.h>

#include "domain/with_disable/contingency_fixture.h"
#include "core/error/error.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto::contingency::test {
namespace {

class AutomationRecords : public SmallModel {
 protected:
  // Builds the model anew on each call, so an Automation has to be constructed after it. Without
  // patterns the pattern table stays as build() leaves it.
  void fill(const engine::Rows& records, const engine::Rows& patterns = {}) {
    build();
    auto& t = rm_->rastr->tables();
    t.item("automation")->read_safe_array(engine::LoadMode::Load, "n,name,sta,step,action,condition", records);
    if (!patterns.empty())
      t.item("automation_pattern")->read_safe_array(engine::LoadMode::Load, "name,pattern", patterns);
  }
};

// The record with sta = 1 drops out. An action becomes "[action]", followed by "{condition}" if
// there is one, and pattern names match despite outer blanks.
TEST_F(AutomationRecords, StepsPatternsAndCache) {
  fill({{i(5), s("ОН 1"), i(0), i(0), s("отключить"), s("")},
        {i(5), s("ОН 2"), i(0), i(2), s("vetv.sta=1"), s("условие")},
        {i(5), s("выведено"), i(1), i(3), s("x"), s("")},
        {i(6), s("АОПО"), i(0), i(1), s("отключить и ещё"), s("")}},
       {{s(" отключить "), s("node[2].sta=1")}, {s("условие"), s("node[1].vras<200")}});
  Automation automation(*rm_);
  ASSERT_TRUE(automation.exist());
  const auto all = automation.scheme_description("5");
  EXPECT_EQ(all.first, (std::vector<std::string>{"ОН 1", "ОН 2"}));
  EXPECT_EQ(all.second, (std::vector<std::string>{"[node[2].sta=1]", "[vetv.sta=1]{node[1].vras<200}"}));
  // The row stored with step 0 answers to "5.1"; the next test shows that "5.0" finds nothing.
  EXPECT_EQ(automation.scheme_description("5.1").first, (std::vector<std::string>{"ОН 1"}));
  // Only a whole-text match is a pattern.
  EXPECT_EQ(automation.scheme_description("6").second, (std::vector<std::string>{"[отключить и ещё]"}));
  // The answer is kept: a later change of the model does not reach it.
  rm_->rastr->tables().item("automation")->del_rows();
  EXPECT_EQ(automation.scheme_description("5"), all);
}

TEST_F(AutomationRecords, BadNumbersFailWithTheirMessages) {
  // Record 7 exists but has an empty action, which has a message of its own.
  fill({{i(5), s("ОН 1"), i(0), i(0), s("отключить"), s("")}, {i(7), s("пусто"), i(0), i(1), s(""), s("")}});
  Automation automation(*rm_);
  struct Case {
    const char* number;
    const char* message;
  };
  // Three kinds of failure: a well-formed number without a record, a record without an action, and
  // a malformed number with three parts, no text or a letter as its step.
  for (const Case& c : {Case{"5.0", "В таблице automation отсутствует запись с номером '5.0'"},
                        Case{"8", "В таблице automation отсутствует запись с номером '8'"},
                        Case{"7", "В таблице automation в записи '7' отсутствует описание действия"},
                        Case{"1.2.3", "Неверный номер записи таблицы automation: '1.2.3'"},
                        Case{"", "Неверный номер записи таблицы automation: ''"},
                        Case{"5.х", "Неверный номер записи таблицы automation: '5.х'"}})
    EXPECT_EQ(velto::test::error_of<ValueError>([&] { automation.scheme_description(c.number); }), c.message) << c.number;
}

// An empty table is logged as an error, but a table whose records are switched off only as a
// warning.
TEST_F(AutomationRecords, NoUsableRecords) {
  velto::test::LogCapture log;
  fill({});
  EXPECT_FALSE(Automation(*rm_).exist());
  EXPECT_TRUE(log.contains("Таблица automation пуста или не загружена", "error"));
  fill({{i(5), s("ОН 1"), i(1), i(0), s("отключить"), s("")}});
  EXPECT_FALSE(Automation(*rm_).exist());
  EXPECT_TRUE(log.contains("После фильтрации таблица automation не содержит активных записей", "warning"));
}

}  // namespace
}  // namespace velto::contingency::test
