// Tables, columns, values, properties and assignments through the automation interface.

#include <gtest/gtest.h>

#include <string>

#include "engine/calculations/engine_calculations.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/api/rastr_engine_error.h"
#include "support/error_of.h"
#include "support/engine_network.h"

namespace velto::engine {
namespace {

using I = std::int64_t;

// Instantiates the shared helper for RastrEngineError once, so a test passes only a callable and
// compares the text that comes back.
constexpr auto error_of = &velto::test::error_of<RastrEngineError>;

// An empty part is found in any text, so a check means something only with a real fragment.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Row indexes count from zero while the node numbers start at one, so z(2) reads the node whose ny
// is 3. The first block reads typed values, the second writes values of other types and expects
// the column's own type back, and the last covers unknown names and rows.
TEST(Values, KeepTheColumnTypesAndConvertOnWrite) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  auto cols = node->cols();
  EXPECT_EQ(cols->item("ny")->z(2), Value{I{3}});
  EXPECT_EQ(cols->item("uhom")->z(2), Value{110.0});
  EXPECT_EQ(cols->item("name")->z(2), Value{std::string("Узел 3")});
  EXPECT_EQ(cols->item("sta")->z(3), Value{I{1}});
  // zs gives display text: the real 110.0 is shown as 110, without a decimal part.
  EXPECT_EQ(cols->item("uhom")->zs(2), "110");
  EXPECT_EQ(cols->item("ny")->zs(2), "3");

  // Text written to a real column is parsed, and the blanks around the number are ignored.
  cols->item("uhom")->set_z(0, Value{std::string(" 230.5 ")});
  EXPECT_EQ(cols->item("uhom")->z(0), Value{230.5});
  // A real written to an integer column is rounded, not cut: 2.6 becomes 3.
  cols->item("ny")->set_z(0, Value{2.6});
  EXPECT_EQ(cols->item("ny")->z(0), Value{I{3}});
  cols->item("name")->set_z(0, Value{10.5});
  EXPECT_EQ(cols->item("name")->z(0), Value{std::string("10.5")});
  cols->item("sta")->set_z(0, Value{true});
  EXPECT_EQ(cols->item("sta")->z(0), Value{I{1}});
  cols->item("pn")->set_z(0, Value{});  // empty: the default
  EXPECT_EQ(cols->item("pn")->z(0), Value{0.0});

  // The whole message is compared, so the value, the column, the table and the expected kind must
  // all be named in it.
  EXPECT_EQ(error_of([&] { cols->item("uhom")->set_z(1, Value{std::string("abc")}); }),
            "Значение «abc» не подходит полю uhom таблицы node: ожидается число");
  EXPECT_TRUE(contains(error_of([&] { cols->item("uhom")->z(99); }), "Строка 99 вне таблицы node"));
  EXPECT_EQ(error_of([&] { cols->item("nope"); }), "Поле nope не найдено в таблице node");
  // find answers -1 for an unknown name where item raises, so a caller can probe for a column
  // without handling an error. The tables collection follows the same rule below.
  EXPECT_EQ(cols->find("nope"), -1);
  EXPECT_EQ(error_of([&] { ws->tables().item("nope"); }), "Таблица nope не найдена");
  EXPECT_EQ(ws->tables().find("nope"), -1);
}

// Reads each derived column on rows that take different branches of its formula, then edits the
// source columns and reads again. No recalculation call comes between, so a derived value has to
// follow its sources by itself.
TEST(DerivedColumns, AreComputedOnReadAndReadOnly) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  auto tip = vetv->cols()->item("tip");
  EXPECT_EQ(tip->z(2), Value{I{1}});  // ktr != 0
  EXPECT_EQ(tip->z(4), Value{I{2}});  // r = x = 0
  EXPECT_EQ(tip->z(0), Value{I{0}});
  // The Formula property tells the two sorts of column apart: it has text for a derived column and
  // is empty for a stored one such as r.
  EXPECT_FALSE(velto::as_text(tip->prop(ColumnProp::Formula)).empty());
  EXPECT_TRUE(velto::as_text(vetv->cols()->item("r")->prop(ColumnProp::Formula)).empty());
  EXPECT_EQ(vetv->cols()->item("i_max")->z(0), Value{120.0});
  EXPECT_EQ(vetv->cols()->item("i_max")->z(2), Value{200.0});  // transformer: the start current
  // The parallel number is left out of s_key when it is zero: row 0 gives 1,2 while its parallel
  // branch in row 1 gives 1,2,1. The key column below names all three parts regardless and has the
  // form of a selection.
  EXPECT_EQ(vetv->cols()->item("s_key")->z(0), Value{std::string("1,2")});
  EXPECT_EQ(vetv->cols()->item("s_key")->z(1), Value{std::string("1,2,1")});
  EXPECT_EQ(vetv->cols()->item("key")->z(1), Value{std::string("ip=1&iq=2&np=1")});
  EXPECT_EQ(vetv->cols()->item("slb")->z(0), Value{std::string("40-j3")});
  EXPECT_EQ(vetv->cols()->item("slb")->z(2), Value{std::string("60+j10")});
  EXPECT_EQ(ws->tables().item("Generator")->cols()->item("key")->z(1), Value{std::string("Num=2")});
  // Following an edit at once.
  vetv->cols()->item("ib")->set_z(0, Value{450.0});
  // Only ib was written, yet i_zag already reads 90 from the new current.
  EXPECT_EQ(vetv->cols()->item("i_zag")->z(0), Value{90.0});
  vetv->cols()->item("ktr")->set_z(0, Value{1.0});
  EXPECT_EQ(tip->z(0), Value{I{1}});

  // Each way of writing is refused alike: a single cell, a calculation over the selection, and a
  // bulk import that merely lists tip among its columns.
  EXPECT_TRUE(contains(error_of([&] { tip->set_z(0, Value{I{0}}); }), "вычисляется по формуле"));
  EXPECT_TRUE(contains(error_of([&] { tip->calc(Value{I{0}}); }), "вычисляется по формуле"));
  EXPECT_TRUE(contains(error_of([&] { vetv->read_safe_array(LoadMode::Update, "ip,iq,np,tip", {}); }),
                       "вычисляется по формуле"));

  // The selection has to be set before the export, because write_safe_array returns the selected
  // rows only. Two branches start at node 1, so two rows come back.
  const Rows rows = [&] {
    vetv->set_sel("ip=1");
    return vetv->write_safe_array("ip,np,tip,i_zag,s_key");
  }();
  // Stops the test here on a wrong count, since rows[1] is read next.
  ASSERT_EQ(rows.size(), 2u);
  // Derived columns can be exported although they cannot be imported. Row 1 was not edited above,
  // so its tip is still 0.
  EXPECT_EQ(rows[1], (Row{I{1}, I{1}, I{0}, Value{18.0}, std::string("1,2,1")}));

  // A user formula column, and a cycle reported instead of looping.
  auto cols = vetv->cols();
  cols->add("double_r", ColumnType::Real)->set_prop(ColumnProp::Formula, Value{std::string("2*r")});
  EXPECT_EQ(cols->item("double_r")->z(0), Value{2.0});
  // loop_a names loop_b before that column exists, and setting the formula must still succeed.
  // Names are therefore not required at this point, and the cycle shows up only when a value is
  // read.
  cols->add("loop_a", ColumnType::Real)->set_prop(ColumnProp::Formula, Value{std::string("loop_b+1")});
  cols->add("loop_b", ColumnType::Real)->set_prop(ColumnProp::Formula, Value{std::string("loop_a+1")});
  EXPECT_TRUE(contains(error_of([&] { cols->item("loop_a")->z(0); }), "Циклическая ссылка"));
}

// Text given to calc is an expression worked out for each selected row, while a number is assigned
// as it is. The selection ny=2 is row 1, so that row changes and row 0 serves as the control.
TEST(ColumnCalc, AssignsValuesColumnsAndFormulasOverTheSelection) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  auto col = [&](const char* name) { return node->cols()->item(name); };
  node->set_sel("ny=2");
  // The column appears in its own formula, so the old value is read first: 10 * 0.9475 = 9.475.
  col("pn")->calc(Value{std::string("pn*(0.9475)")});
  EXPECT_DOUBLE_EQ(velto::as_double(col("pn")->z(1)), 9.475);
  // Continues from the result of the previous call: 9.475 - 1 = 8.475.
  col("pn")->calc(Value{std::string("pn-1")});
  EXPECT_DOUBLE_EQ(velto::as_double(col("pn")->z(1)), 8.475);
  // The bracket adds up to 24.8, and uhom is taken from the same row, where it is 220.
  col("pn")->calc(Value{std::string("(10.5 + 2.3 + 5 + 7) * uhom")});
  EXPECT_DOUBLE_EQ(velto::as_double(col("pn")->z(1)), 24.8 * 220);
  col("qn")->calc(Value{std::string("10 + 123.4")});
  EXPECT_DOUBLE_EQ(velto::as_double(col("qn")->z(1)), 133.4);
  // Empty text is not a formula error; it resets a number column to 0 and, further down, a text
  // column to empty text.
  col("qn")->calc(Value{std::string("")});
  EXPECT_EQ(col("qn")->z(1), Value{0.0});
  col("qn")->calc(Value{7.5});
  EXPECT_EQ(col("qn")->z(1), Value{7.5});
  col("dname")->calc(Value{std::string("name")});  // a text column given a column name copies it
  EXPECT_EQ(col("dname")->z(1), Value{std::string("Узел 2")});
  col("dname")->calc(Value{std::string("")});
  EXPECT_EQ(col("dname")->z(1), Value{std::string("")});
  // A bare word is read as a column name even for a text column, so abc is reported as an unknown
  // field and not stored as a literal.
  EXPECT_TRUE(contains(error_of([&] { col("dname")->calc(Value{std::string("abc")}); }), "поле «abc» не найдено"));
  // Other rows untouched.
  EXPECT_EQ(col("pn")->z(0), Value{0.0});
  EXPECT_EQ(col("dname")->z(0), Value{std::string("")});

  auto vetv = ws->tables().item("vetv");
  vetv->set_sel("ip=3");
  // ip.uhom follows the reference in ip to the node table. For the branch in row 3 that is node 3
  // with 110, so the result is 10.8 * 110 = 1188.
  vetv->cols()->item("s_nom")->calc(Value{std::string("(10.5 + 0.3)*ip.uhom")});
  EXPECT_DOUBLE_EQ(velto::as_double(vetv->cols()->item("s_nom")->z(3)), 10.8 * 110);
  EXPECT_EQ(vetv->cols()->item("s_nom")->z(0), Value{0.0});
  // An empty selection covers the whole table again, so the export below returns all seven
  // branches.
  vetv->set_sel("");
  vetv->cols()->item("sel")->calc(Value{std::string("1")});
  EXPECT_EQ(vetv->write_safe_array("sel").size(), 7u);
}

// Selects a single node first, then aggregates over other conditions. The final count shows
// whether calc left the caller's selection alone.
TEST(WorkspaceCalc, AggregatesWithoutTouchingTheSelection) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  node->set_sel("ny=5");
  EXPECT_EQ(ws->calc("sum", "node", "pn", "na=1"), Value{10.0});
  // A constant true condition and, in the next check, an empty one both take in the whole table.
  // The function name is accepted in capitals as well.
  EXPECT_EQ(ws->calc("max", "node", "uhom", "1"), Value{220.0});
  EXPECT_EQ(ws->calc("MIN", "node", "uhom", ""), Value{10.0});
  // With no matching row sum and max answer 0, whereas val further down raises, because it has no
  // row to take a value from.
  EXPECT_EQ(ws->calc("sum", "node", "pn", "ny=100"), Value{0.0});
  EXPECT_EQ(ws->calc("max", "node", "pn", "ny=100"), Value{0.0});
  EXPECT_EQ(ws->calc("val", "node", "name", "ny=3"), Value{std::string("Узел 3")});
  EXPECT_EQ(ws->calc("val", "vetv", "i_max", "ip=2"), Value{200.0});
  // Aggregates work on derived columns too: 120 for row 0 plus 90 for its parallel branch gives
  // 210.
  EXPECT_EQ(ws->calc("sum", "vetv", "i_max", "ip=1"), Value{210.0});
  EXPECT_TRUE(contains(error_of([&] { ws->calc("val", "node", "name", "ny=100"); }), "Функция val"));
  EXPECT_TRUE(contains(error_of([&] { ws->calc("avg", "node", "pn", ""); }), "«avg»"));
  // A sum needs numbers, so a text column is refused by name.
  EXPECT_TRUE(contains(error_of([&] { ws->calc("sum", "node", "name", ""); }), "текстовому полю name"));
  // Still the one row chosen by ny=5.
  EXPECT_EQ(node->count(), 1);
}

// The size checks build on each other: 6 nodes, 7 after the duplicate, 8 after the added row, 6
// after deleting, then 3 and 5. Moving a step changes the row indexes used after it.
TEST(TableShape, SizeAddDuplicateDeleteAndKeys) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  EXPECT_EQ(node->key(), "ny");
  EXPECT_EQ(node->max_key_value(), Value{I{6}});
  EXPECT_EQ(ws->tables().item("vetv")->key(), "ip,iq,np");
  EXPECT_EQ(ws->tables().item("ngroup")->max_key_value(), Value{I{0}});

  // The copy goes directly behind its source, so row 2 is now a second node 2 and node 3 moves on
  // to row 3.
  node->dup_row(1);
  EXPECT_EQ(node->size(), 7);
  EXPECT_EQ(node->cols()->item("ny")->z(2), Value{I{2}});  // a duplicate until re-keyed
  EXPECT_EQ(node->cols()->item("name")->z(3), Value{std::string("Узел 3")});
  // Seven rows have the indexes 0 to 6, so 7 is the first one refused.
  EXPECT_THROW(node->dup_row(7), RastrEngineError);
  node->add_row();
  EXPECT_EQ(node->size(), 8);
  EXPECT_EQ(node->cols()->item("ny")->z(7), Value{I{0}});
  node->set_sel("ny=2");
  // Deletes every selected row; both rows with ny=2 go, which takes 8 down to 6.
  node->del_rows();
  EXPECT_EQ(node->size(), 6);
  node->set_size(3);
  EXPECT_EQ(node->size(), 3);
  // Growing again does not bring back what the shrink cut off: the new rows start with default
  // values.
  node->set_size(5);
  EXPECT_EQ(node->cols()->item("name")->z(4), Value{std::string("")});
  EXPECT_THROW(node->set_size(-1), RastrEngineError);

  // nonsym is sized to 0 and then 1 before its row 0 is written; com_regim keeps its defaults.
  Workspace rst(engine_calculations());
  rst.new_file(test::template_path("rst"));
  auto nonsym = rst.tables().item("nonsym");
  nonsym->set_size(0);
  nonsym->set_size(1);
  nonsym->cols()->item("Type")->set_z(0, Value{I{4}});
  // Only Type was written, so the other cells show the defaults of a new row.
  EXPECT_EQ(nonsym->write_safe_array("Num,NumNS,Type,p1"), (Rows{{I{0}, I{0}, I{4}, I{0}}}));
  auto regime = rst.tables().item("com_regim");
  regime->add_row();
  // Defaults are set per column and need not be zero: a new row has neb_p 1 and it_max 100.
  EXPECT_EQ(regime->write_safe_array("neb_p,it_max"), (Rows{{1.0, I{100}}}));
  auto gen = rst.tables().item("Generator");
  gen->read_safe_array(LoadMode::Load, "Num,E", {{I{1}, 0.0}, {I{2}, 11.0}});
  gen->set_sel("E=0");
  EXPECT_EQ(gen->count(), 1);
}

// Covers adding a column, its properties by number and by name, renaming, and changing the type of
// a column that already holds values.
TEST(Columns, AddFindAndProperties) {
  auto ws = test::make_network();
  auto cols = ws->tables().item("area")->cols();
  // A new column goes last, so the old count is also its index.
  const int before = cols->count();
  auto added = cols->add("my_field", ColumnType::Text);
  EXPECT_EQ(cols->count(), before + 1);
  EXPECT_EQ(cols->find("my_field"), before);
  EXPECT_EQ(added->index(), before);
  EXPECT_EQ(added->prop(ColumnProp::Type), Value{I{2}});
  EXPECT_THROW(cols->add("my_field", ColumnType::Int), RastrEngineError);
  // Writes to each property its own code as the value, passing over code 5. Reading back by name
  // then shows which code the name stands for: Title answers 4 and Max answers 11.
  for (int code = 2; code <= 14; ++code)
    if (code != 5) added->set_prop(code, Value{I{code}});
  // Title holds text, so the integer 4 comes back as a string.
  EXPECT_EQ(added->prop(ColumnProp::Title), Value{std::string("4")});
  EXPECT_EQ(added->prop(ColumnProp::Max), Value{I{11}});
  EXPECT_EQ(added->prop(14), Value{I{14}});
  added->set_prop(ColumnProp::Name, Value{std::string("renamed")});
  EXPECT_EQ(cols->find("my_field"), -1);
  EXPECT_EQ(added->name(), "renamed");
  // Changing the type converts the values, or refuses and keeps them.
  auto name = cols->item("name");
  // The area name cannot be read as a number, so the change is refused as a whole; the checks
  // below find both type and value as they were.
  EXPECT_THROW(name->set_prop(ColumnProp::Type, Value{I{1}}), RastrEngineError);
  EXPECT_EQ(name->type(), ColumnType::Text);
  EXPECT_EQ(name->z(0), Value{std::string("Первый")});
  auto digits = cols->add("digits", ColumnType::Text);
  digits->set_z(0, Value{std::string("12")});
  digits->set_z(1, Value{std::string("7.5")});
  // Type code 0 turns the texts into integers, rounding as a cell write does: 12 stays 12 and 7.5
  // becomes 8.
  digits->set_prop(ColumnProp::Type, Value{I{0}});
  EXPECT_EQ(digits->z(0), Value{I{12}});
  EXPECT_EQ(digits->z(1), Value{I{8}});
  EXPECT_THROW(digits->set_prop(ColumnProp::Type, Value{I{9}}), RastrEngineError);
}

// A handle belongs to the table it was taken from. new_file puts a fresh node table in place, so
// the earlier table and column handles raise and do not read the new data.
TEST(Handles, RaiseAfterTheirTableWasReset) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  auto ny = node->cols()->item("ny");
  ws->new_file(test::template_path("rg2"));
  EXPECT_EQ(error_of([&] { node->size(); }), "Таблица не найдена или не инициализирована.");
  EXPECT_EQ(error_of([&] { ny->z(0); }), "Таблица не найдена или не инициализирована.");
  // Asking the workspace again by name gives a working handle to the new, empty table.
  auto fresh = ws->tables().item("node");
  EXPECT_EQ(fresh->size(), 0);
  auto area_cols = ws->tables().item("area")->cols();
  auto extra = area_cols->add("extra", ColumnType::Int);
  ws->tables().item("area")->cols()->item("extra")->set_prop(ColumnProp::Name, Value{std::string("other")});
  EXPECT_EQ(extra->name(), "other");  // the handle follows the column, not its name
}

TEST(Tables, AddedTablesBelongToTheTemplateLoadedLast) {
  Workspace ws(engine_calculations());
  // With an empty file name only the structure of the template is loaded.
  ws.load(LoadMode::Load, "", test::template_path("sch"));
  auto added = ws.tables().add("my_table");
  EXPECT_EQ(added->template_name(), "сечения.sch");
  EXPECT_EQ(added->size(), 0);
  // The template's two tables hold the indexes 0 and 1, so the added one gets 2.
  EXPECT_EQ(ws.tables().find("my_table"), 2);
  EXPECT_THROW(ws.tables().add("my_table"), RastrEngineError);
  added->set_key("n");
  added->set_description("Своя");
  EXPECT_EQ(added->key(), "n");
  EXPECT_EQ(ws.tables().item(2)->description(), "Своя");
}

TEST(Calculations, NotPluggedInRaise) {
  Workspace ws(engine_calculations());
  // A calculation is reached through a hook, and an empty hook must give an error message, not a
  // call through null.
  ws.hooks().rgm = nullptr;
  ws.hooks().nonsymm_shunt = nullptr;
  EXPECT_TRUE(contains(error_of([&] { ws.rgm(""); }), "не реализован"));
  EXPECT_TRUE(contains(error_of([&] { ws.nonsymm_shunt({}); }), "не реализован"));
  // An installed hook receives the workspace and the parameter text, and the number it returns is
  // what rgm answers.
  ws.hooks().rgm = [](Workspace& w, const std::string& p) { return p == "p" ? 0 : static_cast<int>(w.store().count()); };
  EXPECT_EQ(ws.rgm("p"), 0);
  EXPECT_FALSE(ws.renum_wp());
  EXPECT_FALSE(ws.engine_name().empty());
}

}  // namespace
}  // namespace velto::engine
