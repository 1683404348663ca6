// Reactive compensation devices: the AutoBsh text, the default set points, finding the devices and
// switching them on a small solved network.

#include <gtest/gtest.h>

#include "../scripted_rastr.h"
#include "blank_model.h"
#include "core/error/error.h"
#include "core/text/number_text.h"
#include "infrastructure/rastr/rastr_model_fun/auto_shunt.h"
#include "support/error_of.h"

namespace velto::rastr {
namespace {

using test::I;
using velto::test::error_of;

// A task holds a voltage band and a number, split by semicolons, in either order.
TEST(AutoBshTask, RecognizeAndDefaults) {
  using Task = std::tuple<double, double, I>;
  // A part with a dash is the band, a part without one is the number, and what is missing stays
  // zero. In "100;105-120;101" the later number replaces the earlier one, which gives 101.
  const std::pair<const char*, Task> tasks[] = {
      {"105-126.5; 100", {105.0, 126.5, 100}}, {" 105 - 126.5 ", {105.0, 126.5, 0}}, {"7", {0, 0, 7}},
      {"", {0, 0, 0}},                         {"100;105-120;101", {105.0, 120.0, 101}},
  };
  for (const auto& [text, task] : tasks) EXPECT_EQ(BuilderKU::recognize(text), task) << text;
  // Wholly empty text is allowed, but an empty part beside a semicolon is not. The message quotes
  // the full text, not just the faulty part.
  for (const char* bad : {"105-126.5;", "1-2-3", "abc", "105-", ";7"})
    EXPECT_EQ(error_of<ValueError>([&] { BuilderKU::recognize(bad); }),
              std::string("Ошибка в задании изменения состояния СКРМ ") + bad)
        << bad;
  // The lower limit comes first: 110 gives 104.5 and 125.4 by the factors. 500 has fixed limits of
  // 490 and 525, where the factors would give 475 and 570.
  EXPECT_EQ(BuilderKU::default_u_max_min(110), std::make_pair(0.95 * 110, 1.14 * 110));
  EXPECT_EQ(BuilderKU::default_u_max_min(500), std::make_pair(490.0, 525.0));
}

// Base node 1 at vzd; line 1-2 of 60 Ω; reactor node 3 on 2 (bsh 1000 µS, about 11 Mvar); capacitor
// node 4 on 2; node 5 with a shunt on two branches (not a device).
class ShuntDevices : public test::BlankModel {
 protected:
  // Writes the network with the given states and AutoBsh texts and solves it, so the tests start
  // from calculated voltages. A sta of 0 means in service and 1 switched off.
  void build(double base_voltage, I reactor_sta, I bank_sta, const std::string& reactor_task = "",
             const std::string& bank_task = "") {
    add("node", "ny,name,dname,tip,uhom,vzd,sta,bsh,AutoBsh",
        {{I{1}, std::string("Система"), std::string(""), I{0}, 110.0, base_voltage, I{0}, 0.0, std::string("")},
         {I{2}, std::string("ПС Речная"), std::string(""), I{1}, 110.0, 0.0, I{0}, 0.0, std::string("")},
         {I{3}, std::string("ШР-1"), std::string("Реактор 1"), I{1}, 110.0, 0.0, reactor_sta, 1000.0, reactor_task},
         {I{4}, std::string("БСК-1"), std::string(""), I{1}, 110.0, 0.0, bank_sta, -200.0, bank_task},
         {I{5}, std::string("ПС Лесная"), std::string(""), I{1}, 110.0, 0.0, I{0}, 100.0, std::string("")}});
    add("vetv", "ip,iq,np,r,x",
        {{I{1}, I{2}, I{0}, 1.0, 60.0}, {I{2}, I{3}, I{0}, 0.1, 1.0}, {I{2}, I{4}, I{0}, 0.1, 1.0},
         {I{2}, I{5}, I{0}, 1.0, 10.0}, {I{1}, I{5}, I{0}, 1.0, 10.0}});
    ASSERT_TRUE(rm().rgm("test"));
  }
  double voltage(I ny) { return as_double(value("node", "vras", "ny=" + std::to_string(ny))); }
  I state(I ny) { return as_int(value("node", "sta", "ny=" + std::to_string(ny))); }
};

TEST_F(ShuntDevices, FindsDevicesWithTheirSetPoints) {
  build(110, 0, 1, "", "105-126.5; 5");
  BuilderKU all;
  all.auto_shunt_rec(rm());
  ASSERT_EQ(all.all_KU.size(), 2u);
  // With no task the band is the default for 110 kV, and the number is 2, the node at the other
  // end of the reactor's branch. The name comes from dname; the bank has none and falls back to
  // name.
  EXPECT_EQ(all.all_KU[0]->long_text(), "ШР в узле Реактор 1 [3] ( 104.5 -  125.4; 2)");
  EXPECT_EQ(all.all_KU[0]->umin_setpoint, 0.95 * 110);
  EXPECT_EQ(all.all_KU[1]->long_text(), "БСК в узле БСК-1 [4] ( 105.0 -  126.5; 5)");
  BuilderKU only_tasks;
  // With true a device lacking an AutoBsh text is passed over, which leaves the bank.
  only_tasks.auto_shunt_rec(rm(), "", true);
  ASSERT_EQ(only_tasks.all_KU.size(), 1u);
  EXPECT_EQ(only_tasks.all_KU[0]->ny, 4);
  BuilderKU narrowed;
  narrowed.auto_shunt_rec(rm(), "ny=3");
  EXPECT_EQ(narrowed.all_KU.size(), 1u);
  // A builder made with false finds no devices, so switching has nothing to do and reports
  // nothing.
  BuilderKU idle(false);
  idle.auto_shunt_rec(rm());
  EXPECT_TRUE(idle.all_KU.empty());
  EXPECT_EQ(idle.switching(), "");
}

TEST_F(ShuntDevices, ReactorOffBringsTheVoltageIntoItsBand) {
  // Node 2 is fed through 60 Ω in parallel with 10 + 10 Ω, that is 15 Ω. The reactor's roughly 11
  // Mvar lowers it by about 1.6 kV from 108, below the 107 of the band.
  build(108, 0, 1, "107-120");
  const double before = voltage(2);
  ASSERT_LT(before, 107);
  BuilderKU builder;
  builder.auto_shunt_rec(rm(), "ny=3");
  const std::string report = builder.switching();
  EXPECT_EQ(state(3), 1);
  const double after = voltage(2);
  EXPECT_GE(after, 107);
  EXPECT_LE(after, 120);
  // The report puts a blank in the sign's place of a non-negative voltage, hence two blanks before
  // each number.
  EXPECT_EQ(report, "Отключение ШР в узле Реактор 1 [3], напряжение изменилось с " +
                        std::string(before >= 0 ? " " : "") + text::format_fixed(before, 1) + " до  " +
                        text::format_fixed(after, 1) + " кВ.");
}

TEST_F(ShuntDevices, BankAboveItsBandGoesOffOnlyWhenInService) {
  // With the base at 130 kV node 2 stays above 126.5 even without the bank, which adds only about
  // 0.4 kV. The switching is still kept.
  build(130, 1, 0, "", "105-126.5");
  BuilderKU builder;
  builder.auto_shunt_rec(rm(), "ny=4");
  const double before = voltage(2);
  const std::string report = builder.switching();
  EXPECT_EQ(state(4), 1);
  // Unlike the reactor's report, this one prints the voltages unrounded.
  EXPECT_EQ(report, "Отключение БСК в узле БСК-1 [4], напряжение изменилось с " + text::float_repr(before) + " до " +
                        text::float_repr(voltage(2)) + " кВ.");
  // The voltage is still too high, but the bank is already off, so a second pass changes nothing.
  BuilderKU again;
  again.auto_shunt_rec(rm(), "ny=4");
  EXPECT_EQ(again.switching(), "");
  EXPECT_EQ(state(4), 1);
}

TEST_F(ShuntDevices, SwitchingThatOvershootsIsUndone) {
  // A band so narrow that switching the reactor off jumps over it.
  build(108, 0, 1, "106.6-106.7");
  ASSERT_LT(voltage(2), 106.6);
  BuilderKU builder;
  builder.auto_shunt_rec(rm(), "ny=3");
  // The voltage ends above 106.7, so the reactor returns to service and the report stays empty.
  EXPECT_EQ(builder.switching(), "");
  EXPECT_EQ(state(3), 0);
}

TEST(ShuntDivergence, SwitchingWhoseRegimeDivergesIsUndone) {
  velto::test::TempDir dir;
  RastrFile::patterns = test::shipped_templates();
  RastrModel rm(dir / "m.rg2", true);
  // Installed before new_file, so that the tables are created in the scripted workspace, whose
  // regime answers the test can dictate.
  auto& scripted = test::install_scripted_rastr(rm);
  rm.fl.new_file("rg2");
  RastrTable nodes = rm.tb->node();
  nodes.set_array("ny,tip,uhom,vzd,bsh",
                  {{I{1}, I{0}, 110.0, 108.0, 0.0}, {I{2}, I{1}, 110.0, 0.0, 0.0}, {I{3}, I{1}, 110.0, 0.0, 1000.0}}, 3);
  rm.tb->vetv().set_array("ip,iq,np,r,x", {{I{1}, I{2}, I{0}, 1.0, 60.0}, {I{2}, I{3}, I{0}, 0.1, 1.0}}, 3);
  ASSERT_TRUE(rm.rgm("test"));
  BuilderKU builder;
  builder.auto_shunt_rec(rm, "", false);
  // Queued after the first regime and the search, so that the switching itself uses up both
  // failures; with one failure the retry could still succeed.
  scripted.rgm_answers = {1, 1};  // the regime after switching off, and its flat-start retry
  EXPECT_EQ(builder.switching(), "Отключение ШР в узле  [3]: режим не сошелся, переключение отменено.");
  EXPECT_EQ(as_int(nodes.get_value_column_by_sel("sta", "ny=3")), 0);
  // Node 2 must still be below the default lower limit of 0.95 * 110 = 104.5, as it was before the
  // attempt.
  EXPECT_LT(as_double(nodes.get_value_column_by_sel("vras", "ny=2")), 104.5);
  RastrFile::patterns.reset();
}

}  // namespace
}  // namespace velto::rastr
