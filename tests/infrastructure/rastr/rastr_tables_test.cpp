// The table and column wrappers over an embedded workspace.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "support/error_of.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "support/engine_network.h"

namespace velto::rastr {
namespace {

using I = std::int64_t;
using velto::test::error_of;

// The wrappers hold a reference to the workspace, so ws_ must be declared before tb_: it is then
// built first and destroyed last. Every test gets its own network and may edit or empty it freely.
class Wrappers : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Workspace> ws_ = engine::test::make_network();
  RastrTablesFunPlus tb_{*ws_};
};

TEST_F(Wrappers, TablesByNameAndTheirTexts) {
  EXPECT_EQ(tb_(" node ").name(), "node");
  EXPECT_EQ(tb_.gen().name(), "Generator");
  EXPECT_EQ(tb_.section().key(), "ns");
  // A missing table is met in different ways. The call operator throws, check_name_table with
  // false hands back the trimmed name, and find gives -1 unless its flag asks for an exception,
  // which has a text of its own.
  EXPECT_EQ(error_of<ValueError>([&] { tb_("nope"); }), "В РМ отсутствует таблица nope");
  EXPECT_EQ(tb_.check_name_table(" nope ", false), "nope");
  EXPECT_EQ(tb_.find("nope"), -1);
  EXPECT_EQ(error_of<ValueError>([&] { tb_.find("nope", true); }), "Таблица nope не найдена");
  EXPECT_EQ(tb_.names().front(), "node");
  EXPECT_EQ(tb_.str(), "RastrTables: " + std::to_string(tb_.size()) + " таблиц(ы)");
  EXPECT_EQ(tb_.node().cols().str(), "Колнок: " + std::to_string(tb_.node().cols().size()));
  EXPECT_EQ(tb_.node().max_key(), Value{I{6}});
  // The wrappers refuse a null pointer when they are built, so their methods can rely on having a
  // table or column behind them.
  EXPECT_EQ(error_of<ValueError>([] { RastrTable(nullptr, *engine::test::make_network()); }),
            "Таблица не найдена или не инициализирована.");
  EXPECT_EQ(error_of<ValueError>([] { Columns(nullptr, "node"); }), "Колонки не найдены или не инициализированы.");
  EXPECT_EQ(error_of<ValueError>([] { Column(nullptr); }), "Колонка не найдена или не инициализирована.");
}

TEST_F(Wrappers, ValueIsFormula) {
  // Operators, brackets and "not" make a text a formula, so "-5" is one because of its sign. A
  // lone "=" does not, while ">=" and "=>" do. Numbers and empty values are not formulas.
  for (const char* text : {"-5", "pn*2", "a not b", "(1)", "x>=2", "a=>b"})
    EXPECT_TRUE(RastrTables::value_is_formula(Value{std::string(text)})) << text;
  for (const Value& v : {Value{std::string("10.5")}, Value{std::string("a=b")}, Value{5.0}, Value{I{3}}, Value{}})
    EXPECT_FALSE(RastrTables::value_is_formula(v));
}

TEST_F(Wrappers, ArraysAndColumnLists) {
  RastrTable node = tb_.node();
  EXPECT_TRUE(node.get_array("ny", "ny=100").empty());
  ws_->tables().item("node")->cols()->add("_hidden", engine::ColumnType::Int);
  ws_->tables().item("node")->cols()->add("ti_x", engine::ColumnType::Int);
  // An empty field list stands for the names that filter_names returns, so the row read below must
  // have exactly that width and _hidden must not be among them.
  const auto names = node.cols().filter_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "_hidden"), 0);
  EXPECT_EQ(node.get_array("", "ny=1").front().size(), names.size());
  EXPECT_EQ(node.get_array(" ny, ,name,, ", "ny=1"), (Rows{{I{1}, std::string("Узел 1")}}));
  // Without a selection the one in force is kept.
  EXPECT_EQ(node.get_array("ny").size(), 1u);
  EXPECT_EQ(Columns::check_format("ny, ,name,,"), "ny,name");
  EXPECT_EQ(Columns::check_format("ny,,,name"), "ny,,name");
  // The result is a sorted set: the order of the input is lost, and "qn", given twice, is kept
  // once. Do not use it where the order of the fields matters.
  EXPECT_EQ(Columns::columns_str_to_set("qn, pn,,qn"), (std::set<std::string>{"pn", "qn"}));
  EXPECT_TRUE(Columns::columns_str_to_set("").empty());
  EXPECT_EQ(Columns::columns_set_to_str({"pn", "qn"}), "pn,qn");
  EXPECT_TRUE(node.cols().availability("ny, name"));
  // With false, an unknown field is an answer rather than an exception. A semicolon is rejected
  // with its own message, since "pn;qn" would otherwise look like one unknown field.
  EXPECT_FALSE(node.cols().availability("ny,nope", false));
  EXPECT_EQ(error_of<ValueError>([&] { node.cols().availability("ny,nope"); }), "В таблице node отсутствует поле nope.");
  EXPECT_EQ(error_of<ValueError>([&] { node.cols().availability("pn;qn"); }),
            "В таблице node нельзя использовать символ \";\" в названии полей.");
  EXPECT_EQ(node.check_field(" pn "), "pn");
  EXPECT_FALSE(node.check_field("nope", false));
  EXPECT_EQ(error_of<ValueError>([&] { node.check_field("nope"); }), "В таблице node отсутствует поле nope.");
  EXPECT_EQ(node.set_array("ny,pn", {{I{1}, 3.0}}), 1);
  EXPECT_EQ(node.get_array("pn", "ny=1"), (Rows{{3.0}}));
}

TEST_F(Wrappers, DataFrames) {
  RastrTable node = tb_.node();
  // A selection without rows gives no frame at all, not a frame with zero rows, so callers must
  // test the result before using it.
  EXPECT_FALSE(node.get_df("ny,name", "ny=100"));
  const auto frame = node.get_df("ny, name,uhom", "na=1");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->row_count(), 2u);
  // The types of the frame follow the table's columns, and its cells can be addressed by row and
  // column name.
  EXPECT_EQ(frame->type(0), ColumnType::Int);
  EXPECT_EQ(frame->type(2), ColumnType::Float);
  EXPECT_EQ(frame->at(1, "name"), Value{std::string("Узел 2")});
  EXPECT_EQ(node.get_df("", "ny=1")->column_count(), node.cols().filter_names().size());

  DataTable edits = DataTable::from_rows({"ny", "pn"}, {{I{3}, 12.5}, {I{4}, 1.5}});
  EXPECT_EQ(node.set_df(edits), 2);
  EXPECT_EQ(node.get_array("pn", "ny=3|ny=4"), (Rows{{12.5}, {1.5}}));
  // The second argument names the target fields by position, so the values in the frame's pn
  // column are written to qn. The ny column still tells which row each value belongs to.
  EXPECT_EQ(node.set_df(edits, std::string("ny,qn")), 2);
  EXPECT_EQ(node.get_array("qn", "ny=4"), (Rows{{1.5}}));
}

TEST_F(Wrappers, RowSearch) {
  RastrTable node = tb_.node();
  EXPECT_EQ(node.index_by_sel("ny=3"), 2);
  // By default the selection must match a single row, and na=1 matches two. With false the first
  // match is returned, index 0 here, and -1 when nothing matches.
  EXPECT_EQ(error_of<ValueError>([&] { node.index_by_sel("na=1"); }), "В таблице node по выборке na=1 найдено 2 строк");
  EXPECT_EQ(node.index_by_sel("na=1", false), 0);
  EXPECT_EQ(node.index_by_sel("ny=100", false), -1);
  EXPECT_EQ(node.index_by_key({I{4}}), 3);
  // Parallel branches share ip and iq and differ in np. The short key 1,2 finds the first of them
  // at index 0; adding np=1 finds the second at index 1.
  EXPECT_EQ(tb_.vetv().index_by_key({I{1}, I{2}}), 0);
  EXPECT_EQ(tb_.vetv().index_by_key({I{1}, I{2}, I{1}}), 1);
  EXPECT_EQ(node.get_value_column_by_sel("name", "ny=5"), Value{std::string("Узел 5")});
  EXPECT_THROW(node.get_value_column_by_sel("name", " "), ValueError);
  // The argument is the index to search after. The nodes above 4 are 5 and 6, at indexes 4 and 5,
  // so the first call gives 4 and passing that 4 back gives 5.
  EXPECT_EQ(node.select("ny>4").find_next_sel(), 4);
  EXPECT_EQ(node.find_next_sel(4), 5);
}

TEST_F(Wrappers, AssignmentsAndAggregates) {
  RastrTable node = tb_.node();
  node.set_value_by_formula("ny=1", "name", Value{std::string("a+b")});  // literal text, not a formula
  EXPECT_EQ(node.get_array("name", "ny=1"), (Rows{{std::string("a+b")}}));
  node.set_value_by_formula("ny=1", "dname", Value{std::string("name")});  // a column name copies it
  EXPECT_EQ(node.get_array("dname", "ny=1"), (Rows{{std::string("a+b")}}));
  // Spaces and a decimal comma are accepted in a formula. Both nodes have uhom 220, so the result
  // is 220 * 0.5 + 1 = 111.
  node.set_value_by_formula("ny<3", "pn", Value{std::string("uhom * 0,5 + 1")});
  EXPECT_EQ(node.get_array("pn", "ny<3"), (Rows{{111.0}, {111.0}}));
  node.set_value_by_sel("na=2", "qn", Value{7.0});
  EXPECT_EQ(node.get_array("qn", "na=2"), (Rows{{7.0}, {7.0}}));
  node.calc_sel("ny=6", "qn", Value{std::string("qn+1")});
  EXPECT_EQ(node.get_array("qn", "ny=6"), (Rows{{2.0}}));
  EXPECT_EQ(node.get_calc_by_fun("uhom"), Value{220.0});
  // A blank selection covers the whole table: the two values of 111.0 set above plus 5 from the
  // remaining nodes.
  EXPECT_EQ(node.get_calc_by_fun("pn", " ", "sum"), Value{111.0 * 2 + 5});
  EXPECT_EQ(node.get_calc_by_fun("uhom", "na=2", "min"), Value{110.0});
}

TEST_F(Wrappers, RowsAddedCopiedAndDeleted) {
  RastrTable vetv = tb_.vetv();
  // The key text fills the key fields in order, here ip=5 and iq=6, and the other fields come from
  // the copied row. Without it, as in the next copy, the key is duplicated as well.
  EXPECT_EQ(vetv.copy_row(3, std::string("5,6")), "В таблице vetv строка c индексом 3 дублирована с заданием ключа 5,6");
  EXPECT_EQ(vetv.get_array("ip,iq,np,r", "").at(4), (Row{I{5}, I{6}, I{0}, 2.0}));
  EXPECT_EQ(vetv.copy_row(0), "В таблице vetv строка c индексом 0 дублирована");
  // Seven branches of the network plus the two copies.
  EXPECT_EQ(vetv.size(), 9);

  RastrTable node = tb_.node();
  // Values given as text are fitted to the column. "7" becomes an integer and "10,5" the number
  // 10.5, whereas in the text column name the point of "10.5 kV" turns into a comma.
  const long index = node.add_row({{"ny", std::string("7")}, {"name", std::string("10.5 kV")}, {"uhom", std::string("10,5")}});
  EXPECT_EQ(index, 6);
  EXPECT_EQ(node.get_array("ny,name,uhom", "ny=7"), (Rows{{I{7}, std::string("10,5 kV"), 10.5}}));
  // Both an empty parameter list and an unknown field are refused with an exception.
  EXPECT_EQ(error_of<ValueError>([&] { node.add_row({}); }), "Параметры не заданы.");
  EXPECT_EQ(error_of<ValueError>([&] { node.add_row({{"nope", I{1}}}); }), "В таблице node отсутствует поле nope.");

  EXPECT_EQ(node.del_row("ny=7"), "В таблице node по выборке ny=7 удалено строк: 1");
  node.clear();
  EXPECT_EQ(node.size(), 0);
}

TEST_F(Wrappers, NetworkWideEdits) {
  // By default a branch is taken only when both its ends are selected, which leaves the two
  // parallel branches between nodes 1 and 2.
  const auto both = tb_.sel_vetv_from_sel_node("ny=1|ny=2");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->row_count(), 2u);
  EXPECT_EQ(both->row_values(1), (Row{I{1}, I{2}, I{1}}));
  EXPECT_EQ(both->key(2).name(), "np");
  // With false one selected end is enough. Given a field name, the method marks the branches in
  // that field and returns no frame; the marks are then read back with "sel" as the selection.
  EXPECT_FALSE(tb_.sel_vetv_from_sel_node("ny=6", false, "sel"));
  EXPECT_EQ(tb_.vetv().get_array("ip,iq", "sel"), (Rows{{I{5}, I{6}}, {I{4}, I{6}}}));

  tb_.node().set_value_by_sel("ny=5", "uhom", Value{100.0});
  tb_.shn();
  // The values are in node order. Node 5, whose voltage was just set to 100.0, gets 0, while node
  // 6 gets 2.
  EXPECT_EQ(tb_.node().get_array("nsx", ""), (Rows{{I{1}}, {I{1}}, {I{1}}, {I{1}}, {I{0}}, {I{2}}}));

  // The node is switched off together with each branch that has it at either end, three of them
  // here. A zero or empty number is refused, and an empty one is shown as None in the message.
  tb_.sta_node_with_branches(Value{I{3}});
  EXPECT_EQ(tb_.node().get_array("sta", "ny=3"), (Rows{{I{1}}}));
  EXPECT_EQ(tb_.vetv().get_array("sta", "ip=3|iq=3"), (Rows{{I{1}}, {I{1}}, {I{1}}}));
  EXPECT_EQ(error_of<ValueError>([&] { tb_.sta_node_with_branches(Value{I{0}}); }), "Ошибка в задании ny=0");
  EXPECT_EQ(error_of<ValueError>([&] { tb_.sta_node_with_branches(Value{}); }), "Ошибка в задании ny=None");

  // The node selection is rewritten for the fields of each table: ny=6 becomes ip=6|iq=6 for
  // branches and Node=6 for generators. The reports are joined with line breaks, with none after
  // the last.
  const std::string text = tb_.del_node_everywhere("ny=6");
  EXPECT_EQ(text,
            "В таблице node по выборке ny=6 удалено строк: 1\n"
            "В таблице vetv по выборке ip=6|iq=6 удалено строк: 2\n"
            "В таблице Generator по выборке Node=6 удалено строк: 2");
}

TEST_F(Wrappers, NextFreeNode) {
  // Mode 1 replaces the rows of the table, so only 1, 2 and 4 are taken. The network's own nodes
  // 3, 5 and 6 are gone, which is why next() can give those numbers.
  tb_.node().set_array("ny", {{I{1}}, {I{2}}, {I{4}}}, 1);
  NextFreeNode free = tb_.next_free_node();
  // The object remembers its last number and moves on from it: 3 fills the gap, 4 is taken, then
  // come 5 and 6. Nothing is written to the table, so a new object starting from 2 gives 3 again.
  EXPECT_EQ(free.next(), 3);
  EXPECT_EQ(free.next(), 5);
  EXPECT_EQ(free.next(), 6);
  EXPECT_EQ(tb_.next_free_node(2).next(), 3);
}

}  // namespace
}  // namespace velto::rastr
