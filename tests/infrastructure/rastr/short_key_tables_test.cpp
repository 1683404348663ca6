// Key-based row edits on the sample model: key changes with and without references, duplicates,
// field edits with links, run conditions, loops and their cap, and the change reports.

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"
#include "support/log_capture.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// Every expected value builds on the sample as loaded (node 5 starts with pn 60) and on the edits
// made earlier in the same test, so inserting a step shifts the results after it.
class KeyEdits : public test::SampleModel {
 protected:
  long rows(const std::string& table_name, const std::string& selection) {
    // The count covers the rows picked by select(), so a result of 0 means that nothing matches.
    RastrTable t = table(table_name);
    t.select(selection);
    return t.count();
  }
};

TEST_F(KeyEdits, EditKeyOfBranchAndNode) {
  // The new key may use a dot. "8.5" becomes 8,5, and as no third number is given, the row must be
  // found under np=0.
  EXPECT_EQ(rm().skey->edit_key("5,8", "8.5"), "Изменение ключа 5,8 на 8,5 в таблице vetv, ссылки False.");
  EXPECT_EQ(rows("vetv", "ip=8&iq=5&np=0"), 1);

  // With references the branches and generators of the node follow it.
  EXPECT_EQ(rm().skey->edit_key("21", "210", true), "Изменение ключа 21 на 210 в таблице node, ссылки True.");
  EXPECT_EQ(rows("Generator", "Node=210"), 2);
  // The edit with references must leave this workspace flag off, or later edits would run under
  // it.
  EXPECT_FALSE(rm().rastr->renum_wp());
  EXPECT_EQ(rm().skey->edit_key("31", "310"), "Изменение ключа 31 на 310 в таблице node, ссылки False.");
  // Without references the three generators still name node 31, although its own key is now 310.
  EXPECT_EQ(rows("Generator", "Node=31"), 3);
}

TEST_F(KeyEdits, EditKeyRefusals) {
  EXPECT_EQ(error_of<ValueError>([&] { rm().skey->edit_key("999", "1000", true); }),
            "В таблице node по выборке ny=999 найдено 0 строк");
  // The flag must be off on the failing path too, not just after a successful edit.
  EXPECT_FALSE(rm().rastr->renum_wp());
  // The table comes from the old key: "5" means node, whose key is ny alone, so two numbers do not
  // fit.
  EXPECT_EQ(error_of<ValueError>([&] { rm().skey->edit_key("5", "1,2"); }),
            "Новый ключ 1,2 не соответствует ключевым полям ny таблицы node: ожидаются целые числа по числу полей.");
  EXPECT_TRUE(error_of<ValueError>([&] { rm().skey->edit_key("5", "x"); }).starts_with("Новый ключ x не "));
  EXPECT_EQ(rows("node", "ny=5"), 1);
  EXPECT_EQ(error_of<ValueError>([&] { rm().skey->edit_key("", "5"); }), "Не задан ключ или новый ключ: [] [5]");
}

TEST_F(KeyEdits, CopyRowByKey) {
  EXPECT_EQ(rm().skey->copy_row_by_key("5", "55"), "В таблице node строка 5 дублирована с ключом 55");
  EXPECT_EQ(value("node", "name", "ny=55"), Value{std::string("ПС Северная 220")});
  EXPECT_EQ(rm().skey->copy_row_by_key("5,8", "5.8.3"), "В таблице vetv строка 5,8 дублирована с ключом 5,8,3");
  // The selection leaves np open, so it counts the original (np=0) and the copy (np=3).
  EXPECT_EQ(rows("vetv", "ip=5&iq=8"), 2);
  // The source must be exactly one row; eight matches are refused just as none would be.
  EXPECT_EQ(error_of<ValueError>([&] { rm().skey->copy_row_by_key("node.na=1", "99"); }),
            "В таблице node по выборке na=1 найдено 8 строк");
}

TEST_F(KeyEdits, CorReportsInOrderOfKeysThenFields) {
  // Keys form the outer loop and fields the inner one. The formula qn*2 is worked out per row: 27
  // gives 54 for node 5, and 75 gives 150 for node 6.
  EXPECT_EQ(*rm().skey->cor("5; 6", "pn=1; qn=qn*2", "", false, true),
            "ПС Северная 220: изменение нагрузки c 60.0 до 1.0, ПС Северная 220: изменение qn c 27.0 до 54.0, "
            "ПС Центральная 220: изменение нагрузки c 180.0 до 1.0, ПС Центральная 220: изменение qn c 75.0 до 150.0");
  // A selection of several rows yields one summary with the number of changed rows, not a line per
  // row.
  EXPECT_EQ(*rm().skey->cor("node.na=3", "sel=1", "", false, true),
            "node: изменение параметра sel по выборке na=3, значение 1, изменённых строк: 6");
  EXPECT_EQ(*rm().skey->cor("7", "sta=1", "", false, true), "отключение: ПС Южная 220");
  // The expression 1-0 also sets sta to 1, but the report keeps the general wording instead of the
  // "отключение" that a plain 1 gives above.
  EXPECT_EQ(*rm().skey->cor("8", "sta=1-0", "", false, true), "ПС Заречная 220: изменение sta c 0 до 1");
  EXPECT_EQ(*rm().skey->cor("g=4", "P=0", "", false, true), "ТЭЦ-2 ТГ-1: изменение генерации c 100.0 до 0.0");
  // Unchanged to two decimals: no line; without reports: nothing at all.
  EXPECT_EQ(*rm().skey->cor("5", "pn=1.004", "", false, true), "");
  // With reports off the result is an empty optional, which differs from the empty string for
  // "nothing changed".
  EXPECT_EQ(rm().skey->cor("5", "pn=2"), std::nullopt);
  // A link in a numeric field is replaced; a text field takes the text as it stands.
  EXPECT_EQ(*rm().skey->cor("11", "pn=10 + 12: pn; name=ПС: новая", "", false, true),
            "ПС Северная 110: изменение нагрузки c 90.0 до 62.5, ПС: новая: изменение name c ПС Северная 110 до ПС: "
            "новая");
}

// An edit by table name addresses every row; of a table of one row its report names that row.
TEST_F(KeyEdits, CorByTableNameOfAOneRowTableReportsTheChange) {
  RastrTable darea = (*rm().tb)("darea");
  darea.del_row("no=2");
  // The report names a row only when the table has one, so the test stops here if the deletion did
  // not leave exactly that.
  ASSERT_EQ(darea.size(), 1);
  velto::test::LogCapture log;
  // The report opens with the new name, so the row's name is read after the edit.
  EXPECT_EQ(*rm().skey->cor("darea", "name=Объединение", "", false, true),
            "Объединение: изменение name c Северо-Центральное объединение до Объединение");
  EXPECT_FALSE(log.contains("Ошибка получения информации об изменении", "error"));
}

TEST_F(KeyEdits, CorConditionsAndLoops) {
  // A false condition returns an empty string even though reports are off here, where a completed
  // edit returns no value.
  EXPECT_EQ(*rm().skey->cor("5", "pn=0", "season: лет"), "");
  EXPECT_EQ(value("node", "pn", "ny=5"), Value{60.0});

  velto::test::LogCapture log;
  // The condition is tested before each step: 60, 50, 40 and 30 pass, and 20 ends the loop.
  rm().skey->cor("5", "pn=pn-10", "5: pn > 25", true);
  EXPECT_EQ(value("node", "pn", "ny=5"), Value{20.0});
  // Assigning a constant could never make pn > 5 false, so the edit is done once and the log says
  // why.
  rm().skey->cor("6", "pn=10", "6: pn > 5", true);
  EXPECT_EQ(value("node", "pn", "ny=6"), Value{10.0});
  EXPECT_TRUE(log.contains("Значение не является формулой, поэтому цикл не выполняется"));
  // The dash does not make this a formula: name is a text field and stores x-y as written.
  rm().skey->cor("6", "name=x-y", "1 > 0", true);
  EXPECT_EQ(value("node", "name", "ny=6"), Value{std::string("x-y")});

  // A loop needs a condition; the message prints the flag and the empty condition.
  EXPECT_EQ(error_of<ValueError>([&] { rm().skey->cor("5", "pn=1", "", true); }), "Ошибка в задании True, .");
  EXPECT_EQ(error_of<ValueError>([&] { rm().skey->cor("999", "pn=1"); }),
            "В таблице [node] по выборке [ny=999] не найдено строк.");
  // The last argument, false, lets the missing node 999 pass, and the list goes on to node 7.
  EXPECT_EQ(rm().skey->cor("999; 7", "pn=1", "", false, false, false), std::nullopt);
  EXPECT_EQ(value("node", "pn", "ny=7"), Value{1.0});
}

TEST_F(KeyEdits, LoopCapEndsWithAWarningAndAFinalMessage) {
  velto::test::LogCapture log;
  rm().skey->cor("5", "pn=pn+1", "1 > 0", true);
  // The condition never turns false, so the cap decides: 60 plus 1000 steps of 1.
  EXPECT_EQ(value("node", "pn", "ny=5"), Value{1060.0});
  EXPECT_TRUE(log.contains("остановлено после 1000 повторов", "warning"));
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
}

TEST_F(KeyEdits, RememberedSectionRow) {
  TableRememberRow row(rm(), 2);
  EXPECT_EQ(row("name"), Value{std::string("Юг – Центр")});
  // The missing section is refused in the constructor, so no object without a row comes into
  // being.
  EXPECT_EQ(error_of<ValueError>([&] { TableRememberRow(rm(), 9); }), "В таблице sechen по выборке ns=9 найдено 0 строк");
}

}  // namespace
}  // namespace velto::rastr
