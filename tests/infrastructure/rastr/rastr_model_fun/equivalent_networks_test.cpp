// Equivalencing on case118 (imported as grid_import does): the kept nodes keep their voltages, the
// comparison reports what changed, the user's marks are used with "sel", and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../model_fixture.h"
#include "imported_case.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/equivalent_networks.h"
#include "infrastructure/rastr/rastr_model_mixin/comparison_calc_value.h"
#include "support/error_of.h"

namespace velto::rastr {
namespace {

using I = std::int64_t;
using velto::test::error_of;

// Starts from a solved regime, because the tests need calculated voltages to compare before and
// after the reduction.
class Equivalent118 : public ::testing::Test {
 protected:
  void SetUp() override {
    RastrFile::patterns = test::shipped_templates();
    rm_ = std::make_unique<RastrModel>(test::imported_case("case118"));
    rm_->fl.load();
    ASSERT_TRUE(rm_->rgm("test"));
  }
  void TearDown() override { RastrFile::patterns.reset(); }

  // Node to its voltage in p.u. of its nominal voltage.
  std::map<I, double> voltages() {
    std::map<I, double> out;
    // Dividing by the nominal voltage lets one tolerance serve nodes of different voltage levels.
    for (const Row& row : rm_->tb->node().get_array("ny,vras,uhom", "")) out[as_int(row[0])] = as_double(row[1]) / as_double(row[2]);
    return out;
  }
  long count(const std::string& selection) {
    RastrTable nodes = rm_->tb->node();
    nodes.select(selection);
    return nodes.count();
  }

  std::unique_ptr<RastrModel> rm_;
};

TEST_F(Equivalent118, KeptNodesKeepTheirVoltages) {
  const auto before = voltages();
  // Counted beforehand, since the nodes are gone once the call returns.
  const long eliminated = count("ny>80&tip=1");
  // The first selection is removed, the second is the set compared before and after. Nodes above
  // 80 with another tip belong to neither.
  const std::string report = EquivalentNetworks::equivalence(*rm_, "ny>80&tip=1", "ny<=80");
  EXPECT_EQ(report.substr(0, report.find('\n') + 1),
            "Количество узлов для эквивалентирования: " + std::to_string(eliminated) + ". \n");
  EXPECT_NE(report.find("Максимальное изменение I составляет "), std::string::npos);
  EXPECT_NE(report.find("Максимальное изменение U составляет "), std::string::npos);
  EXPECT_EQ(count("ny>80&tip=1"), 0);
  // Solved once more, so the voltages compared are those of the reduced network and not values
  // left from the call.
  ASSERT_TRUE(rm_->rgm("again"));
  double largest = 0;
  // at() throws for a node number unknown before, so a reduction that added nodes would fail here
  // too.
  for (const auto& [ny, v] : voltages()) largest = std::max(largest, std::abs(v - before.at(ny)));
  EXPECT_LT(largest, 1e-3);
}

TEST_F(Equivalent118, UsesTheMarksWithSelAndClearsThemOtherwise) {
  rm_->tb->node().calc_sel("ny=117|ny=118", "sel", I{1});
  // The selection "sel" takes the nodes already marked, here the two set above.
  EXPECT_EQ(EquivalentNetworks::equivalence(*rm_, "sel"), "Количество узлов для эквивалентирования: 2. \n");
  EXPECT_EQ(count("ny=117|ny=118"), 0);
  // This mark is left over from the user and must not widen the next selection: the report counts
  // one node, and no marks remain afterwards.
  rm_->tb->node().calc_sel("ny=1", "sel", I{1});
  // The compared node is the one removed, so neither currents nor voltages are left to compare,
  // and the report says so instead of giving figures.
  EXPECT_EQ(EquivalentNetworks::equivalence(*rm_, "ny=116", "ny=116"),
            "Количество узлов для эквивалентирования: 1. \n"
            "Элементов для сравнения I не осталось. Элементов для сравнения U не осталось. ");
  EXPECT_EQ(count("sel"), 0);
}

TEST_F(Equivalent118, Refusals) {
  EXPECT_FALSE(error_of<ValueError>([&] { EquivalentNetworks::equivalence(*rm_, "  "); }).empty());
  EXPECT_EQ(error_of<ValueError>([&] { ComparisonCalcValues(*rm_, "ny=1", "U, P"); }),
            "Параметры сравнения «U, P» не распознаны: допустимы U и I через запятую.");
  // The constructor stores the present voltages of the selected nodes and trims the blanks from
  // the key.
  ComparisonCalcValues comparison(*rm_, "ny=1|ny=2", " U ");
  EXPECT_EQ(comparison.keys_check, (std::vector<std::string>{"U"}));
  const double v1 = as_double(rm_->tb->node().get_value_column_by_sel("vras", "ny=1"));
  // Written straight into vras with no new regime, so node 1 differs from the stored value by
  // exactly 2.5 and node 2 by nothing; the maximum reported is 2.5000 over two elements.
  rm_->tb->node().calc_sel("ny=1", "vras", v1 - 2.5);
  EXPECT_EQ(comparison.check(*rm_), "Максимальное изменение U составляет 2.5000 [2 элементов]. ");
}

}  // namespace
}  // namespace velto::rastr
