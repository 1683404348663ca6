/*
 * Checks how one regime's violations are gathered, judged and worded by Breach. A search runs over
 * the hand-written regime of RegimeValuesModel with a ManagerCombination whose scheme type picks
 * the limits: ДДТН and normal voltages for НР, emergency values for О. The result is read as the
 * list of kinds, as the text of in_str() and through has_violation(). The switches in
 * Breach::settings() are static state shared by the tests, so they are set before a search and put
 * back to true afterwards.
 */
#include "domain/with_disable/violations/breach.h"

#include <gtest/gtest.h>

#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/violations/violation_fixture.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::contingency::test {
namespace {

class BreachSearch : public RegimeValuesModel {
 protected:
  // The settings outlive the fixture, so a flag left off would drop a kind from the searches of
  // later tests. The base TearDown has to be called by hand, since this override replaces it and
  // the templates would otherwise stay set.
  void TearDown() override {
    for (auto& [name, flag] : Breach::settings()) flag = true;
    RegimeValuesModel::TearDown();
  }
};

// Keeps the order in which the violations are stored, so comparing with a list checks the search
// order as well as the set of kinds.
std::vector<std::string> kinds(const Breach& breach) {
  std::vector<std::string> names;
  for (const auto& [name, violation] : breach.violations()) names.push_back(name);
  return names;
}

TEST_F(BreachSearch, KindsInSearchOrderAtTheCombinationsLevel) {
  ManagerCombination normal("НР");
  Breach breach;
  breach.search_violation(*model_, normal);
  EXPECT_EQ(kinds(breach), (std::vector<std::string>{"HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION"}));
  const std::string text = breach.in_str();
  // ВЛ 1-2 at 100.4999… % is over its limit, and reads so.
  EXPECT_EQ(text.rfind("Токовая нагрузка ВЛ 1-2 составляет 100.5 % (402 А) от ДДТН = 400 А, 80 % от АДТН = 500 А, "
                       "ВЛ 1-4 - 101 % (406 А) от ДДТН = 400 А, 81 % от АДТН = 500 А", 0), 0u)
      << text;
  EXPECT_EQ(breach.violations().front().second->violation->row_count(), 4u);
  EXPECT_NE(text.find(". Напряжение ПС Б составляет 190 кВ при МДН 193 кВ, АДН 180 кВ, ПС Ж - 192 кВ при МДН 193 кВ, АДН 180 кВ. Напряжение ПС Г"), std::string::npos);
  // Asking for the text again must give the same text: building it does not use up or change what
  // was found.
  EXPECT_EQ(breach.in_str(), text);

  // An outage is judged by emergency values: no voltage is below its АДН.
  ManagerCombination outage("О");
  Breach emergency;
  emergency.search_violation(*model_, outage);
  // HIGH_I stays although no current is over АДТН (402 A is 80 % of 500 A), because its table
  // takes loaded branches too. HIGH_U goes, as 256 kV is under the emergency 264 kV.
  EXPECT_EQ(kinds(emergency), (std::vector<std::string>{"HIGH_I", "HIGH_S", "HIGH_SECTION"}));
}

TEST_F(BreachSearch, LoadedElementsAreKeptButOnlyAnOverloadIsAViolation) {
  // Only the two loading kinds remain, since the fixture's voltages and section flow would be
  // violations by themselves.
  for (const char* kind : {"LOW_U", "HIGH_U", "HIGH_SECTION"}) Breach::settings()[kind] = false;
  auto vetv = (*rm_->tb)("vetv");
  // Lines at 21 % of their ДДТН, transformers at a fifth of their permissible current and power.
  for (const char* column : {"ib", "ie"}) {
    vetv.set_value_by_sel("ktr=0", column, Value{84.0});
    vetv.set_value_by_sel("ktr>0", column, Value{20.0});
  }
  // A flow of 6 and 8 gives √(36 + 64) = 10 MVA, against 36 and 48 MVA for transformer 4-5.
  vetv.set_value_by_sel("", "pl_ip", Value{6.0});
  vetv.set_value_by_sel("", "ql_ip", Value{8.0});
  ManagerCombination normal("НР");
  Breach low;
  low.search_violation(*model_, normal);
  // The tables go to the store with every loaded element...
  EXPECT_EQ(kinds(low), (std::vector<std::string>{"HIGH_I", "HIGH_S"}));
  EXPECT_EQ(low.violations().front().second->violation->at(0, "i_zag"), Value{21.0});
  // ...but none of them is over its limit.
  EXPECT_FALSE(low.has_violation());
  EXPECT_EQ(low.in_str(), "");

  // Only one end is raised; the other stays at 84 A. The larger end decides, so the branch reads
  // 420 A, and the text leaves out the branches that are merely loaded.
  vetv.set_value_by_sel("ip=1&iq=2", "ib", Value{420.0});
  Breach overloaded;
  overloaded.search_violation(*model_, normal);
  EXPECT_TRUE(overloaded.has_violation());
  EXPECT_EQ(overloaded.in_str(), "Токовая нагрузка ВЛ 1-2 составляет 105 % (420 А) от ДДТН = 400 А, 84 % от АДТН = 500 А.");

  // After a disturbance the same 105 % of ДДТН is 84 % of АДТН: no violation.
  ManagerCombination outage("О");
  Breach emergency;
  emergency.search_violation(*model_, outage);
  EXPECT_FALSE(emergency.has_violation());
  EXPECT_EQ(emergency.in_str(), "");
}

TEST_F(BreachSearch, SwitchesAndTheNotModelledRegime) {
  Breach::settings()["HIGH_S"] = false;
  // A kind missing from the settings counts as switched off, the same as one whose flag is false.
  Breach::settings().erase("HIGH_U");
  ManagerCombination normal("НР");
  Breach breach;
  breach.search_violation(*model_, normal);
  EXPECT_EQ(kinds(breach), (std::vector<std::string>{"HIGH_I", "LOW_U", "HIGH_SECTION"}));

  Breach failed;
  // Needs no model and no search: the table is a single made-up row, with "-" in place of an
  // element.
  failed.add_not_modeled();
  EXPECT_TRUE(failed.exist());
  EXPECT_TRUE(failed.has_violation());
  EXPECT_EQ(failed.in_str(), "Режим не существует (расчет не сходится).");
  const auto& table = *failed.violations().front().second->violation;
  EXPECT_EQ(table.keys(), (std::vector<ColumnKey>{"NOT_MODELED", "Контролируемые элементы"}));
  EXPECT_EQ(table.row_values(0), (Row{Value{std::int64_t{1}}, Value{"-"}}));

  // With all flags off even the not-modelled regime is left out, so both calls leave the breach
  // empty.
  for (auto& [name, flag] : Breach::settings()) flag = false;
  Breach none;
  none.add_not_modeled();
  none.search_violation(*model_, normal);
  EXPECT_FALSE(none.exist());
  EXPECT_FALSE(static_cast<bool>(none));
  EXPECT_EQ(none.in_str(), "");
}

TEST_F(BreachSearch, SwitchesComeFromTheUserSettings) {
  USER.calc.fix_high_s = false;
  Breach::set_settings_from_user();
  // The switches were copied by the call above, so putting USER back at once does not return
  // HIGH_S to this search.
  USER.calc.fix_high_s = true;
  ManagerCombination normal("НР");
  Breach breach;
  breach.search_violation(*model_, normal);
  EXPECT_EQ(kinds(breach), (std::vector<std::string>{"HIGH_I", "LOW_U", "HIGH_U", "HIGH_SECTION"}));
}

}  // namespace
}  // namespace velto::contingency::test
