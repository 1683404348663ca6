// Selections as the program builds them, evaluated over a small network.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/rastr_engine_error.h"
#include "support/engine_network.h"

namespace velto::engine {
namespace {

// The expected rows are zero-based positions in ascending order, not key numbers: "ny=3" expects
// row 2.
struct SelectionCase {
  std::string table;
  std::string selection;
  std::vector<long> rows;
};

// Walks the selection from -1, which stands before the first row, until a negative result says no
// selected row is left.
std::vector<long> selected(ITable& table) {
  std::vector<long> rows;
  for (long r = table.find_next_sel(-1); r >= 0; r = table.find_next_sel(r)) rows.push_back(r);
  return rows;
}

// All cases share one workspace, built once. A case changes nothing but the table's selection, and
// the next set_sel replaces it, so the cases can run in any order.
class Selections : public ::testing::TestWithParam<SelectionCase> {
 protected:
  static void SetUpTestSuite() {
    // The suite takes ownership from the smart pointer here and gives it up in TearDownTestSuite.
    ws_ = test::make_network().release();
    // Everything is controlled: the contingency selections need the mark.
    for (const char* name : {"node", "vetv"}) ws_->tables().item(name)->cols()->item("all_control")->calc(Value{std::int64_t{1}});
    // A marked generator node with a sensitivity, a transformer with emergency limits.
    auto node = ws_->tables().item("node");
    // Row 1 is node 2. With the mark and the sensitivity it is the one row that passes the case
    // joining tip, sel and dr_p.
    node->cols()->item("sel")->set_z(1, Value{std::int64_t{1}});
    node->cols()->item("dr_p")->set_z(1, Value{0.5});
    auto vetv = ws_->tables().item("vetv");
    // Row 2 is the branch that "tip=1" selects; the case with i_zag_av and s_nom expects it alone.
    vetv->cols()->item("i_dop_r_av")->set_z(2, Value{250.0});
    vetv->cols()->item("s_nom")->set_z(2, Value{100.0});
  }
  static void TearDownTestSuite() { delete ws_; }
  static Workspace* ws_;
};
Workspace* Selections::ws_ = nullptr;

TEST_P(Selections, ChooseTheExpectedRows) {
  const auto& c = GetParam();
  auto table = ws_->tables().item(c.table);
  table->set_sel(c.selection);
  EXPECT_EQ(selected(*table), c.rows) << c.table << ": " << c.selection;
  // The count must agree with the walk, as the two are separate calls on the table.
  EXPECT_EQ(table->count(), static_cast<long>(c.rows.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Program, Selections,
    ::testing::Values(
        SelectionCase{"node", "", {0, 1, 2, 3, 4, 5}}, SelectionCase{"node", "1", {0, 1, 2, 3, 4, 5}},
        SelectionCase{"node", "ny=10", {}}, SelectionCase{"node", "ny=3", {2}}, SelectionCase{"node", "na=1", {0, 1}},
        SelectionCase{"node", "ny=0", {}}, SelectionCase{"node", "sta", {3}},
        SelectionCase{"node", "sta=0", {0, 1, 2, 4, 5}}, SelectionCase{"node", "!sta", {0, 1, 2, 4, 5}},
        SelectionCase{"node", "sel", {1}}, SelectionCase{"node", "sel&!sta", {1}}, SelectionCase{"node", "tip>1", {1, 5}},
        SelectionCase{"node", "uhom>100", {0, 1, 2, 3}}, SelectionCase{"node", "na=11&uhom<100", {4}},
        SelectionCase{"node", "pn=0&qn=0&pg=0&qg=0&bsh!=0&na=11|na=12", {4, 5}},
        SelectionCase{"node", "tip>1 & !sta  & sel & (abs(dr_p)>0.01) & dr_p>0", {1}},
        SelectionCase{"node", "&sta=0", {0, 1, 2, 4, 5}}, SelectionCase{"node", "&transit<-3", {}},
        SelectionCase{"node", " & vras>0 & transit < 1", {0, 1, 2, 4, 5}}, SelectionCase{"node", "qsh>0", {}},
        SelectionCase{"node", "(qg<0&pg<0.1&pg>-0.1)&(sel)", {}}, SelectionCase{"node", "(pg>0.1|pg<-0.1)", {1, 5}},
        SelectionCase{"node", "all_control & vras<umin & !sta", {2}},
        SelectionCase{"node", "all_control & umax_av<vras & umax_av>0 & !sta", {5}},
        SelectionCase{"node", "na=1 | na=2", {0, 1, 2, 3}}, SelectionCase{"node", "ny=1 | ny=2", {0, 1}},
        SelectionCase{"node", "npa=1", {}}, SelectionCase{"node", "=1,5-10, 20", {0, 4, 5}},
        SelectionCase{"node", "otv_min > 100", {0, 1}}, SelectionCase{"node", "key=\"ny=3\"", {2}},
        SelectionCase{"node", "name ~ \"Узел 5\"", {4}}, SelectionCase{"node", "if(na=1) uhom>200 : sta", {0, 1, 3}},
        SelectionCase{"node", "uhom = 220.0000000001", {0, 1}}, SelectionCase{"node", "ny>1<1", {0}},
        SelectionCase{"vetv", "ip=1&iq=2&np=0", {0}}, SelectionCase{"vetv", "(ip=5)|(iq=5)", {4, 5}},
        SelectionCase{"vetv", "ip=3|iq=3", {2, 3, 4}}, SelectionCase{"vetv", "(ip=3|iq=3)&(sel)", {}},
        SelectionCase{"vetv", "sta", {3, 5}}, SelectionCase{"vetv", "!sta", {0, 1, 2, 4, 6}},
        SelectionCase{"vetv", "sel&!sta", {6}}, SelectionCase{"vetv", "groupid=0", {0, 1, 2, 3, 4, 5, 6}},
        SelectionCase{"vetv", "tip=1", {2}}, SelectionCase{"vetv", "tip=2", {4}},
        SelectionCase{"vetv", "all_control&tip=1", {2}}, SelectionCase{"vetv", "ip=0&iq=0", {}},
        SelectionCase{"vetv", "all_control & i_zag > 0.100", {0, 1, 2, 4, 5}},
        SelectionCase{"vetv", "all_control & tip=1 & i_zag_av > 0.100 & s_nom > 0", {2}},
        SelectionCase{"vetv", "x<900", {0, 1, 2, 3, 4, 5, 6}}, SelectionCase{"vetv", "ip.uhom>100", {0, 1, 2, 3, 4, 6}},
        SelectionCase{"vetv", "iq.na=12", {5, 6}}, SelectionCase{"vetv", "s_key=\"1,2,1\"", {1}},
        SelectionCase{"vetv", "key=\"ip=2&iq=3&np=0\"", {2}}, SelectionCase{"vetv", "#ib>150", {2}},
        SelectionCase{"vetv", "control_max_i", {}}, SelectionCase{"vetv", "control", {}},
        SelectionCase{"Generator", "Node=6", {1, 2}}, SelectionCase{"Generator", "Num>0", {0, 1, 2}},
        SelectionCase{"Generator", "Num=0", {}}, SelectionCase{"Generator", "sta", {2}},
        SelectionCase{"Generator", "NodeState=0", {0, 1, 2}},
        SelectionCase{"Generator", "sum(node, pn, \"na=1\") = 10", {0, 1, 2}},
        SelectionCase{"Generator", "P > max(node, pg, na=1) - 40", {0, 1}},
        SelectionCase{"sechen", "control & psech > pmax", {0}}, SelectionCase{"sechen", "ns=2", {1}},
        SelectionCase{"graph_node", "ny=6", {2}}, SelectionCase{"area", "na>0", {0, 1}}));

// The steps build on each other, so their order matters: the row positions and counts expected
// later depend on the rows added, copied and deleted before.
TEST(SelectionState, StaysUntilSetAgainAndFollowsRowChanges) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  node->set_sel("na=2");
  EXPECT_EQ(node->count(), 2);
  // A stored set: editing the selected rows does not change which rows are selected.
  node->cols()->item("na")->calc(Value{std::int64_t{7}});
  EXPECT_EQ(selected(*node), (std::vector<long>{2, 3}));
  // The read covers the selected rows alone, two of the six.
  EXPECT_EQ(node->write_safe_array("ny").size(), 2u);
  // New rows join only the empty selection.
  node->add_row();
  EXPECT_EQ(node->count(), 2);
  node->dup_row(0);  // rows 1.. shift down by one
  // The copy goes in at row 1, so the selected rows 2 and 3 become 3 and 4. The copy itself is not
  // selected, like its source.
  EXPECT_EQ(selected(*node), (std::vector<long>{3, 4}));
  node->del_rows();
  // Six rows plus one added and one copied make eight; deleting the two selected ones leaves six.
  EXPECT_EQ(node->size(), 6);
  // A selection emptied by deletion stays empty and does not fall back to all rows, as the empty
  // text below does.
  EXPECT_EQ(node->count(), 0);
  node->set_sel("");
  EXPECT_EQ(node->count(), 6);
  node->add_row();
  EXPECT_EQ(node->count(), 7);
  // The search starts after the given row, so 5 finds the new last row 6, and 6 finds nothing.
  EXPECT_EQ(node->find_next_sel(5), 6);
  EXPECT_EQ(node->find_next_sel(6), -1);
}

TEST(SelectionErrors, NameTheTableTheTextAndThePosition) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  // Returns the error text, or "no error" when nothing is thrown, so a selection wrongly accepted
  // shows up as a failed comparison.
  auto message = [&](const std::string& sel) {
    try {
      node->set_sel(sel);
    } catch (const RastrEngineError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Positions count from 1. Here the value is missing after three characters, so the error points
  // at 4, just past the end.
  EXPECT_EQ(message("ny="),
            "Ошибка в выражении «ny=» (таблица node): Ожидалось значение, идентификатор или функция (позиция 4)");
  EXPECT_EQ(message("na=1 & foo=1"), "Ошибка в выражении «na=1 & foo=1» (таблица node): поле «foo» не найдено (позиция 8)");
  // A type mismatch is placed at the operator, the fifth character, and not at either operand.
  EXPECT_EQ(message("name<5"), "Ошибка в выражении «name<5» (таблица node): текст нельзя сравнивать с числом (позиция 5)");
  // For a field reached through a reference, the position is that of the name after the dot, and
  // the message names the table referred to.
  EXPECT_EQ(message("na.x=1"),
            "Ошибка в выражении «na.x=1» (таблица node): поле «x» не найдено в таблице area (позиция 4)");
  EXPECT_EQ(message("ny.name=1"),
            "Ошибка в выражении «ny.name=1» (таблица node): поле «ny» не ссылается на другую таблицу (позиция 4)");
  EXPECT_NE(message("=1,,2").find("Пустой элемент в списке номеров"), std::string::npos);
  // The selection is unchanged after a failure.
  node->set_sel("ny=1");
  // Node 1 is selected first, so the count of 1 below shows that the failed parse left the earlier
  // selection in force.
  EXPECT_THROW(node->set_sel("(("), RastrEngineError);
  EXPECT_EQ(node->count(), 1);
  EXPECT_THROW(ws->tables().item("vetv")->set_sel("=1"), RastrEngineError);  // multi-key table
}

}  // namespace
}  // namespace velto::engine
