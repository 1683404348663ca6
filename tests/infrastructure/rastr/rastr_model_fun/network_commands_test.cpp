// The commands that hand their work to the network functions, run on the sample model: their
// report texts and what they leave in the model.

#include <gtest/gtest.h>

#include <cmath>

#include "../command_fixture.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/rastr_model_fun/network_functions.h"
#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"

namespace velto::rastr {
namespace {

using I = std::int64_t;

// Runs text commands through StringCommand on the sample model and compares both the returned
// report and the model's tables. SetUp installs the network functions and calculates the regime
// first, so every test starts from solved flows. Commands within one test build on each other:
// marks, added nodes and changed powers stay in the model for the next command.
class NetworkCommands : public test::SampleModel {
 protected:
  void SetUp() override {
    SampleModel::SetUp();
    install_network_functions();
    ASSERT_TRUE(rm().rgm("test"));
  }
  std::string run(const std::string& line) { return StringCommand::one(line, rm()); }
  long rows(const std::string& table_name, const std::string& selection) {
    RastrTable t = table(table_name);
    t.select(selection);
    return t.count();
  }
};

TEST_F(NetworkCommands, SectionLoadedByTheCentreLoads) {
  // Marks the nodes of area 2 as the ones whose load may be changed to move the section flow.
  run("изменить [node.na=2: sel=1]");
  EXPECT_EQ(run("сечение [ns=1; p_new=500; method=pn]"), "Изменение мощности в сечении [ns=1; p_new=500; method=pn] выполнено успешно.");
  EXPECT_LT(std::abs(as_double(value("sechen", "psech", "ns=1")) - 500), 0.5);
  run("изменить [node.na=2: sel=0]");
  // The marks have just been cleared, so there is no load to shift and the command reports
  // failure.
  EXPECT_EQ(run("сечение [ns=2; p_new=pmax; method=pn]"), "Изменение мощности в сечении [ns=2; p_new=pmax; method=pn] не выполнено");
  // The hydro plant in the south pushes more towards the centre.
  run("изменить [31: sel=1]");
  EXPECT_EQ(run("сечение [ns=2; p_new=70; method=pg]"), "Изменение мощности в сечении [ns=2; p_new=70; method=pg] выполнено успешно.");
  EXPECT_LT(std::abs(as_double(value("sechen", "psech", "ns=2")) - 70), 0.5);
  EXPECT_GT(as_double(value("Generator", "P", "Num=6")), 95);
  // Its units at their maximum cannot carry the section further.
  EXPECT_EQ(run("сечение [ns=2; p_new=pmax; method=pg]"), "Изменение мощности в сечении [ns=2; p_new=pmax; method=pg] не выполнено");
  // A failed loading is not rolled back: the generator stays at the maximum it was raised to.
  EXPECT_EQ(as_double(value("Generator", "P", "Num=6")), 110.0);
}

TEST_F(NetworkCommands, AnalysisWritesTransitsAndMarks) {
  // Taken before the analysis, so the later counts are compared with the marks already in the
  // model.
  const auto marked_as_loaded = rows("node", "disable");
  EXPECT_EQ(run("анализ"), "Выполнен анализ сети");
  EXPECT_EQ(rows("node", "disable"), marked_as_loaded);  // without "na" nothing is marked
  // A negative transit value marks a nodal point and counts its branches that do not lead to dead
  // ends, here seven.
  EXPECT_EQ(as_int(value("node", "transit", "ny=14")), -7);
  EXPECT_EQ(run("анализ [na=2]"), "Выполнен анализ сети и выборка отключаемых элементов [na=2].");
  EXPECT_GT(rows("node", "disable"), marked_as_loaded);
  EXPECT_GT(rows("vetv", "disable"), 0);
  EXPECT_TRUE(*rm().an);
}

TEST_F(NetworkCommands, ShuntDeviceSwitchedOff) {
  run("добавить [node: ny=40; name=ШР-500; tip=1; uhom=500; bsh=700; AutoBsh=500-525]");
  run("добавить [vetv: ip=2; iq=40; x=1]");
  ASSERT_TRUE(rm().rgm("test"));
  // The device is outside area 1; its task asks for 500 kV at node 2.
  EXPECT_EQ(run("скрм [na=1]"), "");
  // Switching the shunt off raises the voltage from 490.6 to 498.9 kV, and sta=1 below shows the
  // node out of service.
  EXPECT_EQ(run("скрм [ny=40]"), "Отключение ШР в узле ШР-500 [40], напряжение изменилось с  490.6 до  498.9 кВ.");
  EXPECT_EQ(as_int(value("node", "sta", "ny=40")), 1);
  // Without a task only the star takes it, with the 500 kV defaults 490-525: 498.9 kV is inside.
  run("изменить [40: AutoBsh=]");
  EXPECT_EQ(run("скрм [ny=40]"), "");
  EXPECT_EQ(run("скрм* [ny=40]"), "");
}

TEST_F(NetworkCommands, SwitchesAndBuses) {
  // Both ends get a new node, numbered from start_ny: the switches are 11-100 and 12-101, and the
  // line itself now runs 100-101.
  EXPECT_EQ(run("добавить выключатели [key=11,12; start_ny=100]"),
            "Для ВЛ 110 кВ ПС Северная - ПС Лесная [11,12] добавлены выключатели 11,100 12,101");
  EXPECT_EQ(rows("vetv", "ip=100&iq=101"), 1);
  // Numbers 100 and 101 are taken by the previous command, so the same start_ny now gives 102 and
  // 103.
  EXPECT_EQ(run("добавить выключатели [key=17; start_ny=100]"),
            "Добавлены выключатели в цепи ветвей примыкающих к узлу 17:\n ВЛ 110 кВ ПС Южная - ПС Степная [17,18,0]\n"
            " АТ-2 ПС Южная [7,17,0]\n.");
  // Just the end at node 17 moves to a new node: 17-18 becomes 102-18 and 7-17 becomes 7-103.
  EXPECT_EQ(rows("vetv", "ip=102&iq=18|ip=7&iq=103"), 2);
  // Each item pairs a bus node with the branch that goes to it; 14 keeps its own branch, while 40
  // and 41 are created. The ties form a chain, 14-40 and 40-41, so node 41 is joined to 14 through
  // 40.
  EXPECT_EQ(run("преобразовать узел в шину [14: 14=13,14; 40=14,15,1; 41=14,15,2; groupid=5]"),
            "Преобразование узла 14 (ПС Центральная 110) в шину:\n"
            "  Ветвь ВЛ 110 кВ ПС Озёрная - ПС Центральная [13,14,0] остается на исходном узле 14\n"
            "  Создан узел 40 (ПС Центральная 110)\n"
            "  Ветвь ВЛ 110 кВ ПС Центральная - ПС Городская I цепь [14,15,1] переподключена к шине 40\n"
            "  Создан узел 41 (ПС Центральная 110)\n"
            "  Ветвь ВЛ 110 кВ ПС Центральная - ПС Городская II цепь [14,15,2] переподключена к шине 41\n"
            "  Создана связующая ветвь между узлами 14 и 40 (r=0.0001, groupid=5)\n"
            "  Создана связующая ветвь между узлами 40 и 41 (r=0.0001, groupid=5)");
  // The regime must still converge after the switches and the split bus, which re-keyed several
  // branches.
  EXPECT_TRUE(rm().rgm("after"));
}

TEST_F(NetworkCommands, EquivalentOfTheSouth) {
  // sel_eq picks the five nodes to remove, and sel_test the part of the grid where currents and
  // voltages are compared before and after.
  EXPECT_EQ(run("эквивалент [sel_eq=na=3&tip=1; sel_test=na=2]"),
            "Количество узлов для эквивалентирования: 5. \nМаксимальное изменение I составляет 0.0000 [15 элементов]. "
            "Максимальное изменение U составляет 0.0000 [7 элементов]. ");
  EXPECT_EQ(rows("node", "na=3&tip=1"), 0);
}

}  // namespace
}  // namespace velto::rastr
