// Model checks and corrections run through their text commands on a sample model.

#include <gtest/gtest.h>

#include <string>

#include "../command_fixture.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/rastr_model_fun/install_check_parameters.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// Runs the model checks and their repairing twins, mostly through text commands, and compares
// whole reports letter by letter. A check only describes faults, while the matching repair also
// changes the tables, so several tests run the check first, then the repair, and then read the
// fields or row counts. SetUp installs the check functions into the shared model_functions() table
// that the commands use, and TearDown puts the former contents back.
class Checks : public test::SampleModel {
 protected:
  void SetUp() override {
    SampleModel::SetUp();
    // The copy must be taken before install_check_parameters overwrites entries in the shared
    // table.
    saved_ = model_functions();
    install_check_parameters(model_functions());
  }
  void TearDown() override {
    // model_functions() outlives the test, so without this step the installed functions would leak
    // into later tests of the same process.
    model_functions() = saved_;
    SampleModel::TearDown();
  }
  std::string run(const std::string& line) { return StringCommand::one(line, rm()); }
  long rows(const std::string& table_name, const std::string& selection) {
    RastrTable t = table(table_name);
    t.select(selection);
    return t.count();
  }
  // Writes one value into the field of every row that the selection matches.
  void set(const std::string& table_name, const std::string& selection, const std::string& field, const Value& v) {
    table(table_name).set_value_by_sel(selection, field, v);
  }

  ModelFunctions saved_;
};

TEST_F(Checks, NominalVoltagesOffTheSeriesAreReportedThenSnapped) {
  const std::string header = "Проверка номинальных напряжений узлов РМ по выборке .\n";
  // No selection means all nodes, and the header then shows nothing before its full stop. The
  // check leaves uhom as it is: node 31 still has 15.75 when the repair below runs.
  EXPECT_EQ(run("проверка напряжений"),
            header +
                "Номинальные напряжения в узлах не соответствуют ряду номинальных напряжений:\n"
                "+------------------+----+-------+\n"
                "| name             | ny |  uhom |\n"
                "|------------------+----+-------|\n"
                "| ТЭЦ-2 генераторы | 21 |  10.5 |\n"
                "| ГЭС-3 генераторы | 31 | 15.75 |\n"
                "+------------------+----+-------+\n");
  EXPECT_EQ(run("проверка напряжений [na=1]"), "Проверка номинальных напряжений узлов РМ по выборке na=1.\nОшибок не обнаружено.\n");
  // An empty selection gets its own message, so a mistyped area is not taken for a faultless one.
  EXPECT_EQ(run("проверка напряжений [na=9]"),
            "Проверка номинальных напряжений узлов РМ по выборке na=9.\nПо выборке «na=9» узлы не найдены.\n");

  set("node", "ny=12", "uhom", 22.5);  // equally far from 10 and 35: the lower class
  // Each voltage goes to the nearest class: 15.75 is 5.75 away from 10 and 19.25 from 35, so it
  // becomes 10; 22.5 is 12.5 away from both and takes the lower. The limits are compared after
  // that, with the new uhom, which is why umin=98 of node 12 is now a fault and is set to zero.
  EXPECT_EQ(run("исправление напряжений [na=1|na=3]"),
            "Проверка номинальных напряжений узлов РМ по выборке na=1|na=3.\n"
            "Номинальные напряжения исправлены в следующих узлах РМ: \n"
            "+------------------+----+-------+----------+\n"
            "| name             | ny |  uhom | uhom_new |\n"
            "|------------------+----+-------+----------|\n"
            "| ПС Лесная 110    | 12 |  22.5 |     10.0 |\n"
            "| ГЭС-3 генераторы | 31 | 15.75 |     10.0 |\n"
            "+------------------+----+-------+----------+\n"
            // the lower limits of 110 kV now contradict the nominal voltage of 10 kV
            "Неверное значение umin: \n"
            "+---------------+----+------+------+\n"
            "| name          | ny | uhom | umin |\n"
            "|---------------+----+------+------|\n"
            "| ПС Лесная 110 | 12 | 10.0 | 98.0 |\n"
            "+---------------+----+------+------+\n"
            "Обнулено.\n"
            "Неверное значение umin_av: \n"
            "+---------------+----+------+---------+\n"
            "| name          | ny | uhom | umin_av |\n"
            "|---------------+----+------+---------|\n"
            "| ПС Лесная 110 | 12 | 10.0 |    92.0 |\n"
            "+---------------+----+------+---------+\n"
            "Обнулено.\n");
  EXPECT_EQ(value("node", "uhom", "ny=31"), Value{10.0});
  // Node 21 belongs to area 2, so its 10.5 stays although the check reports it.
  EXPECT_EQ(value("node", "uhom", "ny=21"), Value{10.5});  // outside the selection
  EXPECT_EQ(value("node", "umin", "ny=12"), Value{0.0});
  EXPECT_EQ(value("node", "umax", "ny=12"), Value{126.0});  // an upper limit above uhom is no fault
  // The limit is not recalculated: it is still 1.1 times the former 15.75.
  EXPECT_EQ(value("node", "umax", "ny=31"), Value{17.325000000000003});  // above uhom: not a fault
}

TEST_F(Checks, EmptyVoltageLimitsAreFilledFromTheNominalVoltage) {
  // Zero stands for an empty limit; all three fields are cleared so that the ones not named in the
  // command can be seen to stay empty.
  for (const char* field : {"umax", "umin", "umin_av"}) set("node", "ny=5|ny=21", field, 0.0);
  EXPECT_EQ(run("задать допустимые напряжения [ny=5|ny=21: umax, umin]"), "Заполнены поля ['umax', 'umin'] таблицы node.");
  EXPECT_EQ(value("node", "umax", "ny=5"), Value{252.0});
  // For 220 kV the value equals 220 * 0.7 * 1.15 = 177.1; umin_av below equals 220 * 0.7 * 1.1 =
  // 169.4.
  EXPECT_EQ(value("node", "umin", "ny=5"), Value{177.1});
  EXPECT_EQ(value("node", "umin_av", "ny=5"), Value{0.0});  // not named
  // Below 100 kV the upper limit is still filled, here 10.5 * 1.2 = 12.6.
  EXPECT_EQ(value("node", "umax", "ny=21"), Value{12.6});
  EXPECT_EQ(value("node", "umin", "ny=21"), Value{0.0});  // no value below 100 kV
  EXPECT_EQ(value("node", "umax", "ny=6"), Value{252.0});  // untouched

  EXPECT_EQ(run("задать допустимые напряжения [ny=5: umin_av]"), "Заполнены поля ['umin_av'] таблицы node.");
  EXPECT_EQ(value("node", "umin_av", "ny=5"), Value{169.4});
  // A command without a field list is refused, and so is a field that is not a voltage limit.
  for (const std::string line : {"задать допустимые напряжения [na=1]", "задать допустимые напряжения [na=1: pn]"})
    EXPECT_FALSE(error_of<ValueError>([&] { run(line); }).empty()) << line;
}

TEST_F(Checks, GeneratorsOutsideTheirLimitsAndWithoutDiagrams) {
  set("Generator", "Num=4", "P", 30.0);
  set("Generator", "Num=6", "P", 120.5);
  set("Generator", "Num=7", "NumPQ", std::int64_t{5});
  set("Generator", "Num=8", "Pmin", 0.0);
  set("Generator", "Num=8", "P", 0.0);
  // Three different faults: power below the minimum, power above the maximum, and a PQ diagram
  // number missing from graphik2. Generator 8 has both P and Pmin at zero and is not reported.
  EXPECT_EQ(run("проверка генераторов"),
            "Генератор: ТЭЦ-2 ТГ-1, Num=4 ,Node=21,  P=30.00 < Pmin=40.00\n"
            "Генератор: ГЭС-3 ГА-1, Num=6 ,Node=31,  P=120.50 > Pmax=110.00\n"
            "Генератор: ГЭС-3 ГА-2, Num=7 ,Node=31,  NumPQ=5 не найден в таблице PQ-диаграммы (graphik2)\n");
  // The repair clears the minimum and keeps the power: P=30 stays, Pmin goes from 40 to 0. The
  // selection is by the area of the generator's node.
  EXPECT_EQ(run("исправление генераторов [na=2]"),
            "Генератор: ТЭЦ-2 ТГ-1, Num=4 ,Node=21,  P=30.00 < Pmin=40.00. Значение Pmin обнулено\n");
  EXPECT_EQ(value("Generator", "Pmin", "Num=4"), Value{0.0});
  // Generator 6 stands at node 31 in area 3, outside the selection of the repair.
  EXPECT_EQ(value("Generator", "Pmax", "Num=6"), Value{110.0});
  EXPECT_EQ(run("проверка генераторов [na=1]"), "");
}

TEST_F(Checks, BranchCurrentGraphsMissingFromTheGraphTable) {
  EXPECT_EQ(run("проверка ветвей"), "");
  set("vetv", "ip=11&iq=12&np=0", "n_it", std::int64_t{9});
  set("vetv", "ip=17&iq=18&np=0", "n_it_av", std::int64_t{7});
  // n_it and n_it_av are checked separately, and each gets its own table listing only the branches
  // at fault.
  EXPECT_EQ(run("проверка ветвей"),
            "В следующих ветвях номер n_it отсутствует в таблице graphikIT!\n"
            "+-----------------------------------+----+----+----+------+\n"
            "| name                              | ip | iq | np | n_it |\n"
            "|-----------------------------------+----+----+----+------|\n"
            "| ВЛ 110 кВ ПС Северная - ПС Лесная | 11 | 12 |  0 |    9 |\n"
            "+-----------------------------------+----+----+----+------+\n"
            "В следующих ветвях номер n_it_av отсутствует в таблице graphikIT!\n"
            "+---------------------------------+----+----+----+---------+\n"
            "| name                            | ip | iq | np | n_it_av |\n"
            "|---------------------------------+----+----+----+---------|\n"
            "| ВЛ 110 кВ ПС Южная - ПС Степная | 17 | 18 |  0 |       7 |\n"
            "+---------------------------------+----+----+----+---------+\n");
  // The branch 11-12 drops out with its area, and the n_it part disappears along with its heading.
  EXPECT_EQ(run("проверка ветвей [na=3]"),
            "В следующих ветвях номер n_it_av отсутствует в таблице graphikIT!\n"
            "+---------------------------------+----+----+----+---------+\n"
            "| name                            | ip | iq | np | n_it_av |\n"
            "|---------------------------------+----+----+----+---------|\n"
            "| ВЛ 110 кВ ПС Южная - ПС Степная | 17 | 18 |  0 |       7 |\n"
            "+---------------------------------+----+----+----+---------+\n");
  // Both wrong numbers are still in the branches, but with no graphs at all in graphikIT the check
  // reports nothing.
  table("graphikIT").clear();
  EXPECT_EQ(run("проверка ветвей"), "");
}

TEST_F(Checks, SchemeFaultsAreFoundThenDeleted) {
  // The letters choose the parts to run: n for nodes, g for generators, v for branches. Their
  // order and case do not matter, as the calls below show.
  EXPECT_EQ(run("проверка схемы [ngv]"), "");
  // One fault of each kind: a branch to the missing node 99, a blank branch row, a node without
  // branches and a generator at the missing node 98.
  table("vetv").add_row({{"ip", std::int64_t{5}}, {"iq", std::int64_t{99}}, {"name", std::string("ВЛ тест")}});
  table("vetv").add_row({{"ip", std::int64_t{0}}, {"iq", std::int64_t{0}}});
  table("node").add_row({{"ny", std::int64_t{77}}, {"name", std::string("Узел без ветвей")}});
  table("Generator").add_row({{"Num", std::int64_t{9}}, {"Node", std::int64_t{98}}, {"Name", std::string("Г тест")}});
  const std::string branches =
      "Следующие ветви ссылаются на узлы отсутствующие в таблице node: \n"
      "[5,99,0] name='ВЛ тест', отсутствуют узлы [99] \n"
      "[0,0,0] name='', отсутствуют узлы [0, 0] \n";
  // In a plain check the blank row is reported twice, as an empty row and as a branch whose nodes
  // 0 and 0 are missing. Parts follow the order branches, nodes, generators, whatever the order of
  // the letters.
  EXPECT_EQ(run("проверка схемы [VNG]"),
            "В таблице vetv найдено пустых строк: 1.\n" + branches +
                "\nУзлы без ветвей: {77}\n"
                "\nГенераторы со ссылкой на несуществующие в таблице node узлы: \nNum=9, Node=98, Name='Г тест'\n");
  // Both added rows are still there: 32 of the sample plus 2.
  EXPECT_EQ(rows("vetv", ""), 34);

  // The repair deletes the blank row first, so [0,0,0] no longer appears among the branches with
  // missing nodes.
  EXPECT_EQ(run("исправление схемы [nvg]"),
            "В таблице vetv найдено пустых строк: 1 (удалены).\n"
            "Следующие ветви ссылаются на узлы отсутствующие в таблице node: \n"
            "[5,99,0] name='ВЛ тест', отсутствуют узлы [99] \nВетви удалены. \n"
            "\nУзлы без ветвей: {77}\nУзлы удалены.\n"
            "\nГенераторы со ссылкой на несуществующие в таблице node узлы: \nNum=9, Node=98, Name='Г тест'\n"
            "Генераторы удалены.\n");
  // The two added branches are gone and the 32 of the sample remain.
  EXPECT_EQ(rows("vetv", ""), 32);
  EXPECT_EQ(rows("node", ""), 20);  // node 5 keeps its other branches
  EXPECT_EQ(rows("Generator", ""), 8);
  // A second check finds nothing, so one pass of the repair was enough.
  EXPECT_EQ(run("проверка схемы [ngv]"), "");
}

TEST_F(Checks, CombinedCheckRunsBranchNodeAndGeneratorParts) {
  set("Generator", "Num=4", "P", 30.0);
  // Calls the checker directly, with false for checking without repair. The node part comes before
  // the generator part although the letters are "gn".
  const std::string report = CheckParameters()(rm(), false, "gn", "na=2");
  EXPECT_EQ(report,
            "Проверка номинальных напряжений узлов РМ по выборке na=2.\n"
            "Номинальные напряжения в узлах не соответствуют ряду номинальных напряжений:\n"
            "+------------------+----+------+\n"
            "| name             | ny | uhom |\n"
            "|------------------+----+------|\n"
            "| ТЭЦ-2 генераторы | 21 | 10.5 |\n"
            "+------------------+----+------+\n"
            "Генератор: ТЭЦ-2 ТГ-1, Num=4 ,Node=21,  P=30.00 < Pmin=40.00\n");
  // Without faults the branch part adds no text, not even a heading, unlike the voltage check.
  EXPECT_EQ(CheckParameters()(rm(), false, "v"), "");
}

TEST(NameCleanUp, LookAlikesBlanksAndDashes) {
  // A dash with a blank on one side gets the missing one, unless the name already holds a dash
  // with blanks on both sides. Look-alike Latin letters become Cyrillic, so S, which has no twin,
  // stays Latin in the last case.
  const std::pair<std::string, std::string> cases[] = {
      {"ПC  Ceвер -1", "ПС Север - 1"},          // Latin C twice, a double blank, a dash before 1
      {" ВЛ-110   Южная ", "ВЛ-110 Южная"},        // a dash without blanks stays
      {"Лесная- 2", "Лесная - 2"},
      {"А -Б - В", "А -Б - В"},                    // one proper dash already: left alone
      {"TEXAS bop", "ТЕХАS вор"},                  // only the look-alikes change
  };
  for (const auto& [before, after] : cases) EXPECT_EQ(CheckParameters::clean_name(before), after) << before;
}

TEST_F(Checks, TextCommandRepairsTheNamedFields) {
  set("node", "ny=12", "name", std::string("ПC  Лесная -110"));
  set("vetv", "ip=11&iq=12&np=0", "dname", std::string("BЛ  Лесная"));
  // Tables are separated by semicolons and their fields by commas; one command can therefore clean
  // several tables.
  EXPECT_EQ(run("текст [node: name, dname; vetv: dname]"), "Исправлены пробелы, заменены английские буквы на русские.");
  EXPECT_EQ(value("node", "name", "ny=12"), Value{std::string("ПС Лесная - 110")});
  EXPECT_EQ(value("vetv", "dname", "ip=11&iq=12&np=0"), Value{std::string("ВЛ Лесная")});

  set("node", "ny=13", "name", std::string("Oзёрная"));
  table("node").select("ny>12");
  // Each changed value is reported with its old and new text; the two differ only in the first
  // letter, Latin O against Cyrillic О.
  EXPECT_EQ(CheckParameters::cor_letter_space(rm(), "node", "name"),
            "\t\tИсправление текстового поля: ('node', 'name') <Oзёрная> на <Озёрная>");
  // The name is already repaired, so a repeated call changes nothing and returns an empty report.
  EXPECT_EQ(CheckParameters::cor_letter_space(rm(), "node", "name"), "");

  // Malformed lists, in turn: no colon after the table, an empty item after the last semicolon, a
  // second colon, and no brackets at all.
  for (const std::string line : {"текст [node name]", "текст [node: name;]", "текст [node: a: b]", "текст"})
    EXPECT_FALSE(error_of<ValueError>([&] { run(line); }).empty()) << line;
  // The form is right here, but the table name is unknown, and that too ends in an error.
  EXPECT_FALSE(error_of<Error>([&] { run("текст [nodes: name]"); }).empty());
}

}  // namespace
}  // namespace velto::rastr
