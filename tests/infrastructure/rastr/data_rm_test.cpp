// The element and recovery stores of a contingency model: what they read, switching elements off,
// restoring supply through switches and writing the initial state back.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/data_table.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "model_fixture.h"
#include "support/log_capture.h"
#include "support/values.h"

namespace velto::rastr {
namespace {

using velto::test::r;
using velto::test::error_of;
using I = std::int64_t;
using Key = BaseDataRM::Key;

Value i(I v) { return Value{v}; }
Value s(const char* v) { return Value{std::string(v)}; }
// The order of the ends is part of the key: the line entered as 30-10 is found under branch(30,
// 10), not branch(10, 30). np stays 0 for a branch with no circuit number.
Key branch(I ip, I iq, I np = 0) { return Key{BranchKey{ip, iq, np}}; }

// Nodes 10 to 80 around node 20: lines 10-20 and 30-10, a transformer 10-40, switches 20-60 and
// 20-80, 50-70 of nearly no impedance, the two branches of group 5 between 20 and 30, and the
// transformer 20-40 off from the start. The type tip follows from ktr, r and x.
class Stores : public ::testing::Test {
 protected:
  // The tests address elements by row, so the order of the rows below is part of the fixture. Node
  // 10 is row 0 and node 20 row 1; branch 10-20 is row 0, 30-10 row 1, 20-60 row 3, the circuits
  // of 20-30 rows 6 and 7, and 20-40 row 8. Add new rows at the end, and expect the row counts and
  // the sorted order in the tests to change.
  void SetUp() override {
    RastrFile::patterns = test::shipped_templates();
    // The file stays empty: the tables come from new_file and the arrays below, and the path gives
    // the model its name.
    velto::test::write_file(dir_ / "Зимний максимум 2026.rg2", "");
    rm_ = std::make_unique<RastrModelGostCalc>(dir_ / "Зимний максимум 2026.rg2");
    rm_->fl.new_file("rg2");
    auto& t = rm_->rastr->tables();
    t.item("node")->read_safe_array(
        engine::LoadMode::Load, "ny,name,dname,uhom,sta,pn,qn,repair_scheme,disable_scheme",
        {{i(10), s("Опора"), s(""), r(110), i(0), r(0), r(0), s(""), s("")},
         {i(20), s("Б"), s(""), r(110), i(0), r(5), r(2), s(" 1 , 2 # после отключения"), s("# только пояснение")},
         {i(30), s(""), s("  "), r(110), i(0), r(1), r(1), s(""), s("")},
         {i(40), s("Т"), s(" ПС Т "), r(10), i(0), r(3), r(1), s(""), s("")},
         {i(50), s("Выкл"), s(""), r(10), i(1), r(1), r(1), s(""), s("")},
         {i(60), s("П60"), s(""), r(10), i(0), r(4), r(2), s(""), s("")},
         {i(70), s("П70"), s(""), r(10), i(0), r(2), r(1), s(""), s("")},
         {i(80), s("П80"), s(""), r(10), i(0), r(0), r(0), s(""), s("")}});
    t.item("vetv")->read_safe_array(
        engine::LoadMode::Load, "ip,iq,np,sta,dname,groupid,r,x,b,ktr,disable_scheme",
        {{i(10), i(20), i(0), i(0), s(""), i(0), r(1), r(10), r(50), r(0), s("3,4")},
         {i(30), i(10), i(0), i(0), s("  ВЛ 30  "), i(0), r(2), r(12), r(60), r(0), s("")},
         {i(10), i(40), i(0), i(0), s(""), i(0), r(0.5), r(20), r(0), r(0.09), s("")},
         {i(20), i(60), i(0), i(0), s(""), i(0), r(0), r(0), r(0), r(0), s("")},
         {i(50), i(70), i(0), i(0), s(""), i(0), r(0), r(0.01), r(0), r(0), s("")},
         {i(20), i(80), i(0), i(0), s(""), i(0), r(0), r(0), r(0), r(0), s("")},
         {i(20), i(30), i(1), i(0), s(""), i(5), r(1), r(5), r(0), r(0), s("")},
         {i(20), i(30), i(2), i(0), s(""), i(5), r(1), r(5), r(0), r(0), s("")},
         {i(20), i(40), i(0), i(1), s(""), i(0), r(1), r(30), r(0), r(0.1), s("")}});
    // Generator 1 has no name, so one has to be made from its node; generator 2 is off from the
    // start, which the switching test relies on.
    t.item("Generator")->read_safe_array(engine::LoadMode::Load, "Num,Name,Node,sta,P",
                                         {{i(1), s(""), i(20), i(0), r(10)}, {i(2), s("Г2"), i(40), i(1), r(5)}});
  }
  // The template map belongs to the class, not to the model, so it would carry over into the next
  // test if left set.
  void TearDown() override { RastrFile::patterns.reset(); }

  RastrTable table(const char* name) { return (*rm_->tb)(name); }
  Rows states(const char* name, const char* columns) { return table(name).get_array(columns, std::string()); }
  // Needs save_date_tables to have run, since that call fills key_i; before it the lookup finds no
  // key.
  long row_of(const Key& key) { return rm_->dt.vetv().key_i.at(key); }

  velto::test::TempDir dir_;
  std::unique_ptr<RastrModelGostCalc> rm_;
};

TEST_F(Stores, WhatTheElementStoresRead) {
  rm_->dt.save_date_tables();
  const DataNodeRM& node = rm_->dt.node();
  EXPECT_EQ(node.name_by_key.at(Key{I{-1}}), "Режим не моделируется");
  // A node takes dname if it holds more than blanks, then name, then a made name. Node 10 has an
  // empty dname and gives "Опора"; node 30 has a blank dname and no name and gives "Узел 30"; node
  // 40 gives its dname with the outer blanks kept.
  EXPECT_EQ(node.name_by_key.at(Key{I{10}}), "Опора");
  EXPECT_EQ(node.name_by_key.at(Key{I{30}}), "Узел 30");
  EXPECT_EQ(node.name_by_key.at(Key{I{40}}), " ПС Т ");
  EXPECT_EQ(node.sta.at(Key{I{50}}), 1);
  EXPECT_EQ(node.key_i.at(Key{I{30}}), 2);
  // i_key is the inverse of key_i: row 1 leads to node 20, and skey_i leads from the text "20"
  // back to row 1.
  EXPECT_EQ(node.i_key.at(1), Key{I{20}});
  EXPECT_EQ(node.skey_i.at("20"), 1);
  EXPECT_EQ(node.ny_unom.at(40), 10.0);
  // The text " 1 , 2 # после отключения" is cut at the # sign, split at the comma and trimmed,
  // which leaves "1" and "2".
  EXPECT_EQ(node.scheme.at("repair_scheme").at("20"), (std::vector<std::string>{"1", "2"}));
  // A cell holding just an explanation after # gives no entry at all, so a reader has to test for
  // the key before using it.
  EXPECT_FALSE(node.scheme.at("disable_scheme").contains("20"));
  EXPECT_TRUE(node.scheme.at("automation").empty());

  const DataVetvRM& vetv = rm_->dt.vetv();
  EXPECT_EQ(vetv.name_by_key.at(branch(10, 20)), "Опора - Б");
  // Unlike the node's dname above, a branch's dname is trimmed: "  ВЛ 30  " is filed as "ВЛ 30".
  EXPECT_EQ(vetv.name_by_key.at(branch(30, 10)), "ВЛ 30");
  // The two circuits 20-30 without names: the made names carry their circuit numbers.
  EXPECT_EQ(vetv.name_by_key.at(branch(20, 30, 1)), "Б - Узел 30 (1)");
  EXPECT_EQ(vetv.name_by_key.at(branch(20, 30, 2)), "Б - Узел 30 (2)");
  // The text key carries the circuit number when it is not 0: "20,30,2" for the second circuit,
  // but "10,20" and not "10,20,0" for the single line.
  EXPECT_EQ(vetv.skey_i.at("20,30,2"), 7);
  EXPECT_EQ(vetv.skey_i.at("10,20"), 0);
  // Branches with groupid 0 are left out of the group map, so absence from it means that the
  // branch has no group.
  EXPECT_EQ(vetv.v_gr, (std::map<Key, I>{{branch(20, 30, 1), 5}, {branch(20, 30, 2), 5}}));
  EXPECT_EQ(vetv.v_tip.at(branch(10, 40)), 1);
  EXPECT_EQ(vetv.rxb.at(branch(30, 10)), (std::array<double, 3>{2, 12, 60}));
  // A branch is listed under a node whichever end touches it: 30-10 is here although node 10 is
  // its iq end. The list follows the rows of the table.
  EXPECT_EQ(vetv.node__all_vetv.at(10), (std::vector<Key>{branch(10, 20), branch(30, 10), branch(10, 40)}));
  // Comparing addresses shows that the two names reach one map and not two equal copies.
  EXPECT_EQ(&vetv.ny_join_vetv, &vetv.node__all_vetv);
  // The lookup accepts another form of the key, with dots and a written zero circuit, and still
  // reaches branch 10-20. A branch without a scheme gives a null pointer, so the result has to be
  // checked before it is dereferenced.
  EXPECT_EQ(*vetv.scheme_of("disable_scheme", Value{std::string("10.20.0")}), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(vetv.scheme_of("repair_scheme", Value{std::string("10,20")}), nullptr);

  const DataGeneratorRM& gen = rm_->dt.gen();
  // The made name uses the name of the node, "Б" for node 20, not its number.
  EXPECT_EQ(gen.name_by_key.at(Key{I{1}}), "генератор номер 1 в узле Б");
  EXPECT_EQ(gen.name_by_key.at(Key{I{2}}), "Г2");
  EXPECT_EQ(&rm_->dt("Generator"), &rm_->dt.gen());
  EXPECT_EQ(error_of<KeyError>([&] { rm_->dt("Load"); }), "Нет сохраняемых данных таблицы Load");

  DataTable frame = *table("vetv").get_df("ip,iq,tip,dname");
  rm_->dt.df_sorting_vetv(frame);
  std::vector<std::string> order;
  for (std::size_t row = 0; row < frame.row_count(); ++row)
    order.push_back(as_text(frame.at(row, ColumnKey("ip"))) + "-" + as_text(frame.at(row, ColumnKey("iq"))));
  // Switches come first, then transformers, then lines; 50-70, which starts at a 10 kV node,
  // closes the list. The circuits of 20-30 look alike here because the frame was read without np.
  EXPECT_EQ(order, (std::vector<std::string>{"20-60", "20-80", "10-40", "20-40", "10-20", "20-30", "20-30", "30-10",
                                             "50-70"}));
  // The sorting must not leave its voltage column behind in the caller's frame.
  EXPECT_FALSE(frame.contains(ColumnKey("ip_unom")));
}

// Names by the row of a found element while the row still holds its key, else by the key.
TEST_F(Stores, NamesOfFoundRowsByRowAndByKey) {
  rm_->dt.save_date_tables();
  // These references are used again after the second save_date_tables below, so the stores have to
  // be refilled in place and not replaced by new objects.
  const auto& vetv = rm_->dt.store("vetv");
  const auto& node = rm_->dt.store("node");
  auto name = [](const BaseDataRM& store, std::size_t row, const Value& key) {
    const auto found = store.name_at(row, key);
    return found ? std::string(*found) : std::string("<none>");
  };
  EXPECT_EQ(name(vetv, 1, s("30,10")), "ВЛ 30");
  EXPECT_EQ(name(vetv, 6, s("20,30,1")), "Б - Узел 30 (1)");
  EXPECT_EQ(name(node, 3, i(40)), " ПС Т ");
  // Another row's key, a key in another form, a row past the table: the key decides.
  EXPECT_EQ(name(vetv, 0, s("30,10")), "ВЛ 30");
  EXPECT_EQ(name(vetv, 0, s("30,10,0")), "ВЛ 30");
  EXPECT_EQ(name(node, 100, i(30)), "Узел 30");
  // Row 0 exists but holds node 10, and no node has the key 99, so neither the row nor the key
  // gives a name.
  EXPECT_EQ(name(node, 0, s("99")), "<none>");

  // The frame of a selection knows the rows it came from.
  const auto found = table("vetv").get_df_with_rows("s_key,ip", std::string("ip=20"));
  ASSERT_TRUE(found);
  // rows holds positions in the whole table, while the frame counts from 0. Frame row 2 therefore
  // pairs with rows[2], which is 6, the row of circuit 1 of 20-30.
  EXPECT_EQ(found->rows, (std::vector<std::uint32_t>{3, 5, 6, 7, 8}));
  EXPECT_EQ(found->frame.row_count(), 5u);
  EXPECT_EQ(as_text(found->frame.at(2, ColumnKey("s_key"))), "20,30,1");
  EXPECT_FALSE(table("vetv").get_df_with_rows("s_key", std::string("ip=99")));

  // A key filed again by a later row: both rows read the name filed last, as the key map holds it.
  table("vetv").add_row({{"ip", i(30)}, {"iq", i(10)}, {"np", i(0)}, {"dname", s("Второй")}});
  // The stores are a copy taken at the time of reading, so the added branch is unknown until they
  // are read again. It becomes row 9, after rows 0 to 8 of the fixture.
  rm_->dt.save_date_tables();
  EXPECT_EQ(name(vetv, 1, s("30,10")), "Второй");
  EXPECT_EQ(name(vetv, 9, s("30,10")), "Второй");
  EXPECT_EQ(name(vetv, 6, s("20,30,1")), "Б - Узел 30 (1)");
}

TEST_F(Stores, BranchToAMissingNodeStopsTheReading) {
  table("vetv").add_row({{"ip", i(20)}, {"iq", i(99)}, {"np", i(0)}});
  // The reading throws instead of making up a name for the absent end. The message names the
  // model, the full branch key and the node, so that the faulty row can be found.
  EXPECT_EQ(error_of<ValueError>([&] { rm_->dt.save_date_tables(); }),
            "Модель " + rm_->to_string() +
                ": ветвь (20, 99, 0) таблицы vetv ссылается на узел 99, которого нет в таблице node");
}

// A name of its own does not excuse a missing node.
TEST_F(Stores, NamedBranchToAMissingNodeStopsTheReading) {
  table("vetv").add_row({{"ip", i(20)}, {"iq", i(98)}, {"np", i(0)}, {"dname", s("ВЛ в никуда")}});
  EXPECT_EQ(error_of<ValueError>([&] { rm_->dt.save_date_tables(); }),
            "Модель " + rm_->to_string() +
                ": ветвь (20, 98, 0) таблицы vetv ссылается на узел 98, которого нет в таблице node");
}

TEST_F(Stores, NamedGeneratorOnAMissingNodeStopsTheReading) {
  table("Generator").add_row({{"Num", i(77)}, {"Node", i(97)}, {"Name", s("ГА-7")}});
  // Generators get the same check as branches: node 97 is absent, and the name "ГА-7" does not
  // stop the error.
  EXPECT_EQ(error_of<ValueError>([&] { rm_->dt.save_date_tables(); }),
            "Модель " + rm_->to_string() +
                ": генератор 77 таблицы Generator ссылается на узел 97, которого нет в таблице node");
}

TEST_F(Stores, SwitchingElementsOff) {
  rm_->dt.save_date_tables();
  velto::test::LogCapture log;
  // The nine branches have rows 0 to 9 less one, so index 9 is the first one past the end. The
  // call answers false with a warning and does not throw; a negative index is refused too.
  EXPECT_FALSE(rm_->disable_elements("vetv", 9));
  EXPECT_TRUE(log.contains("Индекс 9 вне диапазона таблицы \"vetv\": ndx=9, размер таблицы=9", "warning"));
  EXPECT_FALSE(rm_->disable_elements("node", -1));

  // Off in the initial model: nothing written, even after a combination switched it on.
  table("vetv").cols()("sta").set_z(row_of(branch(20, 40)), i(0));
  // Taken after the branch was switched on by hand, so equality afterwards shows that the refused
  // call left both sta and sel alone.
  const Rows before = states("vetv", "ip,iq,np,sta,sel");
  EXPECT_FALSE(rm_->disable_elements("vetv", row_of(branch(20, 40))));
  EXPECT_EQ(states("vetv", "ip,iq,np,sta,sel"), before);

  // A branch of group 5 takes its whole group off.
  EXPECT_TRUE(rm_->disable_elements("vetv", row_of(branch(20, 30, 2))));
  EXPECT_EQ(table("vetv").get_array("sta,sel", std::string("groupid=5")), (Rows{{i(1), i(1)}, {i(1), i(1)}}));

  // A node: its lines opened at its side, the transformer left, the node itself off.
  EXPECT_TRUE(rm_->disable_elements("node", 0));
  auto sta_of = [&](const Key& key) { return table("vetv").cols()("sta").z(row_of(key)); };
  // The open side depends on which end the node is. Node 10 is the ip end of 10-20, which gets
  // state 2, and the iq end of 30-10, which gets state 3. State 1 stays for a branch switched off
  // as a whole.
  EXPECT_EQ(sta_of(branch(10, 20)), i(2));
  EXPECT_EQ(sta_of(branch(30, 10)), i(3));
  EXPECT_EQ(sta_of(branch(10, 40)), i(0));
  EXPECT_EQ(table("node").get_array("sta,sel", std::string("ny=10")), (Rows{{i(1), i(1)}}));

  EXPECT_TRUE(rm_->disable_elements("Generator", 0));
  // Generator 2 was already off when the stores were read, so there is nothing to switch and the
  // answer is false.
  EXPECT_FALSE(rm_->disable_elements("Generator", 1));
}

TEST_F(Stores, SupplyRestoredThroughSwitches) {
  rm_->dt.save_date_tables();
  // Node 50 is off and carries load from the start, yet the text is empty: nodes off in the
  // initial state do not count as having lost supply.
  EXPECT_EQ(rm_->node_include(), "");
  // What the regime left without supply: 60 (switch to 20, which is on), 70 (switch to 50, which is
  // off) and 80 (no load).
  table("node").calc_sel("ny=60|ny=70|ny=80", "sta", i(1));
  // The switch is opened as well, so restoring node 60 has to close the branch and turn the node
  // on; both are checked below.
  table("vetv").cols()("sta").set_z(row_of(branch(20, 60)), i(1));
  velto::test::LogCapture log;
  // Node 80 has zero pn and qn and is mentioned in neither list. Node 70 stays without supply
  // because its neighbour 50 is itself off.
  EXPECT_EQ(rm_->node_include(), "Восстановлено питание узлов: П60 (60). Узлы, оставшиеся без питания: П70 (70).");
  EXPECT_TRUE(log.contains("Восстановлено питание узлов: П60 (60).", "info"));
  EXPECT_EQ(table("node").get_array("sta", std::string("ny=60")), (Rows{{i(0)}}));
  EXPECT_EQ(table("vetv").cols()("sta").z(row_of(branch(20, 60))), i(0));
  EXPECT_EQ(table("node").get_array("sta", std::string("ny=70")), (Rows{{i(1)}}));
}

TEST_F(Stores, InitialStateWrittenBack) {
  const char* node_columns = "ny,pn,qn,pg,qg,vzd,bsh,sta,sel";
  const char* vetv_columns = "ip,iq,np,ktr,sta,sel";
  const char* gen_columns = "Num,P,sta";
  velto::test::LogCapture log;
  // Recovery before anything was saved warns and returns; it must not throw or touch the tables.
  rm_->dt_recovery.recover_date_tables();
  EXPECT_TRUE(log.contains("Данные для восстановления таблицы node отсутствуют (ny,sta,sel).", "warning"));

  rm_->dt.save_date_tables();
  rm_->dt_recovery.save_date_tables();
  const Rows nodes = states("node", node_columns);
  const Rows branches = states("vetv", vetv_columns);
  const Rows generators = states("Generator", gen_columns);

  ASSERT_TRUE(rm_->disable_elements("node", 0));
  ASSERT_TRUE(rm_->disable_elements("vetv", row_of(branch(20, 30, 1))));
  ASSERT_TRUE(rm_->disable_elements("Generator", 0));
  table("node").calc_sel("ny=20", "pn", r(99));
  // Guards the comparison after the recovery: without a real change here, equal tables would prove
  // nothing.
  ASSERT_NE(states("vetv", vetv_columns), branches);

  EXPECT_TRUE(rm_->dt_recovery.restore_only_state());
  rm_->dt_recovery.recover_date_tables();
  EXPECT_TRUE(log.contains("Состояние элементов сети восстановлено."));
  // ktr is among these columns and matches even though states alone were written, because no step
  // so far has changed it.
  EXPECT_EQ(states("vetv", vetv_columns), branches);
  EXPECT_EQ(states("Generator", gen_columns), generators);
  EXPECT_EQ(table("node").get_array("pn", std::string("ny=20")), (Rows{{r(99)}})) << "states only";

  // An action that changed generation: this and every later restore is full.
  rm_->dt_recovery.test_not_only_sta("снижение нагрузки");
  EXPECT_FALSE(rm_->dt_recovery.restore_only_state());
  rm_->dt_recovery.recover_date_tables();
  EXPECT_TRUE(log.contains("Состояние элементов сети и параметров восстановлено."));
  // The full restore also brings back pn of node 20, from 99 to the 5 of the fixture, which the
  // restore of states had left.
  EXPECT_EQ(states("node", node_columns), nodes);
  table("vetv").calc_sel("", "ktr", r(0.2));
  rm_->dt_recovery.recover_date_tables();
  EXPECT_EQ(states("vetv", vetv_columns), branches);
  EXPECT_EQ(states("Generator", gen_columns), generators);
  // The flag set above belongs to this model's manager; the default for managers made later must
  // stay true.
  EXPECT_TRUE(ManagerDataForRecoveryRM::default_restore_only_state()) << "one manager only";
}

TEST(StoresProcess, StaticModelRestoresFullyForTheProcess) {
  velto::test::TempDir dir;
  velto::test::write_file(dir / "Летний максимум 2026.rg2", "");
  // The default is shared by the whole process, so this test means something only if it starts
  // from true.
  ASSERT_TRUE(ManagerDataForRecoveryRM::default_restore_only_state());
  RastrModelGostCalcStatic rm(dir / "Летний максимум 2026.rg2");
  EXPECT_FALSE(ManagerDataForRecoveryRM::default_restore_only_state());
  EXPECT_FALSE(rm.dt_recovery.restore_only_state());
  // An ordinary model built after the static one takes over the changed default, although nothing
  // was set on it directly.
  RastrModelGostCalc later(dir / "Летний максимум 2026.rg2");
  EXPECT_FALSE(later.dt_recovery.restore_only_state());
  // Puts the shared default back, as later tests in the same process count on restoring states
  // only.
  ManagerDataForRecoveryRM::set_default_restore_only_state(true);
}

// A sample model calculated under disconnections comes back to its initial state.
TEST(StoresSample, SampleModelBackToItsInitialStateAfterDisconnections) {
  RastrFile::patterns = test::shipped_templates();
  velto::test::TempDir dir;
  const auto source = test::copy_sample(dir / "src", {".rg2", ".sch"});
  test::use_folder_source(dir / "src");
  RastrModelGostCalc rm(source);
  rm.fl.load_if_not(true);
  rm.calc_dtn(temperature_value(rm.temperature));
  // The initial regime has to be calculated before the stores are read, since what is saved next
  // is what each recovery returns to.
  ASSERT_TRUE(rm.rgm("исходный режим"));
  rm.dt.save_date_tables();
  rm.dt_recovery.save_date_tables();
  auto snapshot = [&rm] {
    return std::vector<Rows>{rm.tb->node().get_array("ny,sta,sel", std::string()),
                             rm.tb->vetv().get_array("ip,iq,np,sta,sel", std::string()),
                             rm.tb->gen().get_array("Num,sta", std::string())};
  };
  const auto initial = snapshot();
  const long branches = rm.tb->vetv().size();
  int disconnected = 0;
  // Tries rows 0, 3, 6 and so on until five branches have really been switched off; rows that
  // disable_elements refuses do not count.
  for (long ndx = 0; ndx < branches && disconnected < 5; ndx += 3) {
    if (!rm.disable_elements("vetv", ndx)) continue;
    ++disconnected;
    // The result is not checked: recovery has to work whether or not this regime converges.
    rm.rgm("О " + rm.dt.vetv().name_by_key.at(rm.dt.vetv().i_key.at(ndx)));
    // This may switch further nodes and branches on, so the recovery must undo these changes along
    // with the disconnection.
    rm.node_include();
    rm.dt_recovery.recover_date_tables();
    EXPECT_EQ(snapshot(), initial) << ndx;
  }
  // Without this check the loop could skip its rows and the test would pass with nothing compared.
  EXPECT_EQ(disconnected, 5);
  ASSERT_TRUE(rm.disable_elements("node", 1));
  rm.dt_recovery.recover_date_tables();
  EXPECT_EQ(snapshot(), initial);
  RastrFile::patterns.reset();
}

// A situation's results do not depend on the situations calculated before it: the recovery also gives the
// next calculation the initial regime's voltages to start from, whether the situation before converged
// elsewhere or collapsed.
TEST(StoresSample, ASituationGivesTheSameResultsWhateverWasCalculatedBefore) {
  RastrFile::patterns = test::shipped_templates();
  velto::test::TempDir dir;
  const auto source = test::copy_sample(dir / "src", {".rg2", ".sch"});
  test::use_folder_source(dir / "src");
  RastrModelGostCalc rm(source);
  rm.fl.load_if_not(true);
  ASSERT_TRUE(rm.rgm("исходный режим"));
  rm.dt.save_date_tables();
  rm.dt_recovery.save_date_tables();
  // Read after the initial regime, so these are the calculated voltages that the recovery has to
  // give back.
  const Rows initial_voltages = rm.tb->node().get_array("ny,vras,delta", std::string());
  const auto situation = [&rm](long ndx) {
    EXPECT_TRUE(rm.disable_elements("vetv", ndx));
    rm.rgm("О " + std::to_string(ndx));
    return rm.tb->vetv().get_array("ip,iq,np,i_max,pl_ip", std::string());
  };
  const Rows first = situation(0);
  rm.dt_recovery.recover_date_tables();
  EXPECT_EQ(rm.tb->node().get_array("ny,vras,delta", std::string()), initial_voltages);
  // The results are dropped: this situation is here to leave voltages other than those of
  // situation(0) behind.
  situation(3);
  rm.dt_recovery.recover_date_tables();
  // What a collapsed regime leaves behind.
  rm.tb->node().calc_sel("", "vras", r(1.0));
  rm.dt_recovery.recover_date_tables();
  EXPECT_EQ(rm.tb->node().get_array("ny,vras,delta", std::string()), initial_voltages);
  // The same branch is switched off as in the first run, now after another situation and spoiled
  // voltages. A difference would mean that something of them had survived the recovery.
  EXPECT_EQ(situation(0), first);
  RastrFile::patterns.reset();
}

}  // namespace
}  // namespace velto::rastr
