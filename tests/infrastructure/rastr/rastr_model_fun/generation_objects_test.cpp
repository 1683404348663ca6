// How the generation variant of section loading moves one generator: limits, the minimum that a
// generator either reaches or keeps its power, and the switching on of a generator raised from off.

#include <gtest/gtest.h>

#include "blank_model.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_fun/loading_sections.h"
#include "support/error_of.h"

namespace velto::rastr {
namespace {

using test::I;
using velto::test::error_of;

class GenerationObjects : public test::BlankModel {
 protected:
  void SetUp() override {
    BlankModel::SetUp();
    fill();
  }
  void fill() {
    add("node", "ny,name,tip,pg_min,pg_max,pg", {{I{1}, std::string("Станция"), I{2}, 0.0, 0.0, 0.0},
                                                {I{2}, std::string("Блок-станция"), I{2}, 20.0, 80.0, 50.0}});
    add("Generator", "Num,Name,Node,sta,P,Pmin,Pmax",
        {{I{7}, std::string("Г-7"), I{1}, I{0}, 100.0, 40.0, 110.0}, {I{8}, std::string("Г-8"), I{1}, I{1}, 0.0, 40.0, 110.0}});
  }
  // The generator after one move of `ratio` in `direction`.
  std::pair<I, double> moved(I num, const std::string& direction, double ratio) {
    Gen gen(rm(), num, num == 7 ? 0 : 1);
    gen.reserve_p();
    gen.direction = direction;
    gen.ratio = ratio;
    gen.change_generation();
    const std::string key = "Num=" + std::to_string(num);
    return {as_int(value("Generator", "sta", key)), as_double(value("Generator", "P", key))};
  }
};

TEST_F(GenerationObjects, MovesWithinTheLimits) {
  const std::tuple<I, const char*, double, I, double> cases[] = {
      {8, "up", 0.5, 0, 55.0},    // raised from off to at least its minimum: switched on
      {8, "up", 0.2, 1, 0.0},     // raised to less than its minimum: stays off
      {7, "down", 0.7, 0, 100.0}, // lowered below its minimum: keeps its power
      {7, "down", 1.0, 0, 0.0},   // lowered to 0: stays in service
      {7, "up", 1.0, 0, 110.0},   // raised by its whole reserve: its maximum
      {7, "", 1.0, 0, 100.0},     // no direction: left alone
  };
  for (const auto& [num, direction, ratio, sta, power] : cases) {
    new_model();
    fill();
    EXPECT_EQ(moved(num, direction, ratio), std::make_pair(sta, power)) << num << " " << direction << " " << ratio;
  }
}

TEST_F(GenerationObjects, ReservesAndMissingMaximum) {
  Gen on(rm(), 7, 0);
  on.reserve_p();
  EXPECT_EQ(std::make_pair(on.reserve_p_up, on.reserve_p_down), std::make_pair(10.0, 100.0));
  Gen off(rm(), 8, 1);
  off.reserve_p();
  EXPECT_EQ(std::make_tuple(off.pg, off.reserve_p_up, off.reserve_p_down), std::make_tuple(0.0, 110.0, 0.0));
  EXPECT_EQ(off.text(), "g=8 Г-8");
  NodeGen node(rm(), 2, 1);
  node.reserve_p();
  EXPECT_EQ(std::make_pair(node.reserve_p_up, node.reserve_p_down), std::make_pair(30.0, 50.0));
  EXPECT_EQ(node.text(), "ny=2 Блок-станция");
  EXPECT_EQ(error_of<ValueError>([&] { NodeGen(rm(), 1, 0); }), "В узле [1] Станция не задано поле [pg_max].");
  table("Generator").calc_sel("Num=7", "Pmax", 0.0);
  EXPECT_EQ(error_of<ValueError>([&] { Gen(rm(), 7, 0); }), "В генераторе [7] Г-7 не задано поле [Pmax].");
}

}  // namespace
}  // namespace velto::rastr
