// The short-circuit model on the sample .rst: which nodes a selection calculates, the results each
// fault kind reads back, the graphics texts and the failures.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/tkz/asymmetry.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// Every test works on its own copy of the sample model, so switching nodes off changes neither the
// sample nor another test's data.
class ShortCircuitModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The templates and the installed dialogs are shared by the whole process. The templates have
    // to be set before the model loads, and TearDown clears both so that later tests do not
    // inherit them.
    RastrFile::patterns = test::shipped_templates();
    auto rg2 = test::copy_sample(dir_.path(), {".rst"});
    rm_ = std::make_unique<RastrModelTKZ>(rg2.replace_extension(".rst"));
    rm_->fl.load();
    dialogs_ = std::make_shared<ScriptedDialogs>();
    velto::dialogs::install(dialogs_);
  }
  void TearDown() override {
    velto::dialogs::install(nullptr);
    RastrFile::patterns.reset();
  }

  // Reads the node table directly, giving the tests an expected set that does not depend on
  // ensure_tkz_calculated.
  std::vector<std::int64_t> numbers(const std::string& selection) {
    std::vector<std::int64_t> out;
    for (const auto& row : rm_->tb->node().get_array("ny", selection)) out.push_back(as_int(row[0]));
    return out;
  }

  velto::test::TempDir dir_;
  std::unique_ptr<RastrModelTKZ> rm_;
  std::shared_ptr<ScriptedDialogs> dialogs_;
};

// A selection of blanks counts as empty. It ends in one error message before the short-circuit
// calculation is initialised, so the node collection is not even created.
TEST_F(ShortCircuitModel, EmptySelectionAsksNothingOfThePackage) {
  EXPECT_TRUE(rm_->ensure_tkz_calculated("  ").empty());
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0], (ScriptedDialogs::Shown{"Ошибка", "Не указана выборка для расчета ТКЗ"}));
  EXPECT_FALSE(rm_->tkz_initialized);
  EXPECT_FALSE(rm_->all_node.has_value());
}

// The return value holds the nodes matched by this selection, while all_node gathers those of all
// calls. Only nodes not yet in all_node are calculated.
TEST_F(ShortCircuitModel, NodesAreCalculatedOnceAcrossSelections) {
  // A node of area 1 switched off is neither calculated nor returned.
  rm_->tb->node().set_array("ny,sta", {{Value{std::int64_t{13}}, Value{std::int64_t{1}}}});
  velto::test::LogCapture log;
  const auto first = rm_->ensure_tkz_calculated("na=1");
  EXPECT_TRUE(rm_->tkz_initialized);
  const auto area1 = numbers("na=1&sta=0");
  EXPECT_EQ(first, std::set<std::int64_t>(area1.begin(), area1.end()));
  EXPECT_FALSE(first.count(13));
  ASSERT_EQ(rm_->all_node->size(), area1.size());
  // The address is kept to compare after the second call: the collection may grow, but a node
  // calculated earlier must not be rebuilt or moved.
  const auto* kept = rm_->all_node->nodes().front().get();

  // Switched on again, node 13 is new for the next selection, beside the nodes of area 2.
  rm_->tb->node().set_array("ny,sta", {{Value{std::int64_t{13}}, Value{std::int64_t{0}}}});
  const auto both = rm_->ensure_tkz_calculated("na=1|na=2");
  // No sta filter is needed here, since node 13 is on again. It is missing from area1, so the
  // difference of the two sizes counts it among the new nodes.
  const auto area12 = numbers("na=1|na=2");
  EXPECT_EQ(both.size(), area12.size());
  EXPECT_TRUE(both.count(13));
  EXPECT_EQ(rm_->all_node->size(), area12.size());
  EXPECT_EQ(rm_->all_node->nodes().front().get(), kept) << "earlier nodes keep their objects";
  EXPECT_TRUE(log.contains("По выборке (na=1|na=2)&sta=0 найдено узлов: " + std::to_string(area12.size()) +
                           ", новых для расчёта: " + std::to_string(area12.size() - area1.size()) + "."))
      << log.text();

  EXPECT_TRUE(rm_->ensure_tkz_calculated("ny=9999").empty());
  EXPECT_TRUE(log.contains("По выборке (ny=9999)&sta=0 найдено узлов: 0, все уже рассчитаны.")) << log.text();
}

// The selection has to be put in brackets before &sta=0 is added. Otherwise the condition could
// bind to the last alternative only, na=2, and node 13 of area 1 would still be calculated.
TEST_F(ShortCircuitModel, SwitchedOffNodesLeaveEveryAlternativeOfTheSelection) {
  // Node 13 of area 1 switched off: the default selection of two areas must not hand it to the package.
  rm_->tb->node().set_array("ny,sta", {{Value{std::int64_t{13}}, Value{std::int64_t{1}}}});
  const auto matched = rm_->ensure_tkz_calculated("na=1 | na=2");
  EXPECT_FALSE(matched.count(13));
  EXPECT_EQ(rm_->all_node->find(13), nullptr);
  const auto on = numbers("(na=1|na=2)&sta=0");
  EXPECT_EQ(matched, std::set<std::int64_t>(on.begin(), on.end()));
}

TEST_F(ShortCircuitModel, FaultResultsReadBackFromThePackage) {
  rm_->ensure_tkz_calculated("ny=14|ny=21");
  const auto* node = rm_->all_node->find(14);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->resistance.has_value());
  EXPECT_GT(node->resistance->x1, 0);
  EXPECT_GT(node->resistance->x0, 0);
  const auto& three = *node->all_asymmetry.at(KZType::THREE_PHASE);
  const auto& one = *node->all_asymmetry.at(KZType::ONE_PHASE);
  EXPECT_GT(three.tkz_sum(), 1);
  EXPECT_GT(one.tkz_sum(), 1);
  // The branches at the node feed the fault: their currents towards it add up to the total.
  double fed = 0;
  // Sums magnitudes, which can exceed the magnitude of the total when the branch currents differ
  // in angle. The check is therefore a lower bound, with 0.1 % left for rounding.
  for (const auto& b : three.branches) {
    EXPECT_EQ(b.ny_beginning, 14);
    fed += std::abs(b.currents.ia);
  }
  EXPECT_GE(fed, three.tkz_sum() * 0.999);
  EXPECT_EQ(three.branches.size(), one.branches.size());

  // The generator bus of 10.5 kV has no one-phase fault.
  const auto* generator_bus = rm_->all_node->find(21);
  // The missing one-phase fault reads as a current of 0, while the graphics text shows "-" in its
  // place, so a reader can tell it from a calculated zero.
  ASSERT_NE(generator_bus, nullptr);
  EXPECT_EQ(generator_bus->get_sum_tkz(KZType::ONE_PHASE), 0);
  EXPECT_EQ(generator_bus->get_tkz_node_for_graphics().substr(generator_bus->get_tkz_node_for_graphics().size() - 2), "/-");
}

// Called before any calculation, set_for_graphics leaves the column empty and does not fail; the
// results appear only after a calculation followed by another call.
TEST_F(ShortCircuitModel, GraphicsTextsGoIntoNodesAndBranches) {
  rm_->set_for_graphics();
  EXPECT_EQ(as_text(rm_->tb->node().get_array("tkz_3i1f", "ny=14")[0][0]), "") << "nothing before a calculation";
  rm_->ensure_tkz_calculated("ny=14");
  rm_->set_for_graphics();
  const auto* node = rm_->all_node->find(14);
  EXPECT_EQ(as_text(rm_->tb->node().get_array("tkz_3i1f", "ny=14")[0][0]), node->get_tkz_node_for_graphics());
  const auto [starts, ends] = node->get_tkz_vetv_for_graphics();
  ASSERT_FALSE(starts.empty());
  ASSERT_FALSE(ends.empty());
  // Texts for the branch end go into the column tkz_3i1f_iq. The row is found by ip, iq and np
  // together, because parallel branches share the first two.
  const auto& b = ends.front();
  const auto row = rm_->tb->vetv().get_array(
      "tkz_3i1f_iq", "ip=" + std::to_string(b.ip) + "&iq=" + std::to_string(b.iq) + "&np=" + std::to_string(b.np));
  EXPECT_EQ(as_text(row[0][0]), b.text);
}

// Both failures give the same wording with the node number: one for a number the model does not
// have, one for a node that is switched off.
TEST_F(ShortCircuitModel, FailedCallsNameTheTask) {
  EXPECT_EQ(error_of<ValueError>([&] { rm_->calc_kz(KZType::THREE_PHASE, 999); }),
            "Произошла ошибка в расчете calculate_tkz a КЗ в узле 999");
  rm_->tb->node().set_array("ny,sta", {{Value{std::int64_t{14}}, Value{std::int64_t{1}}}});
  tkz::NodeKZ node(14, 0, 0, 0, "ПС Центральная 110", "", 110);
  // Calling calc_node directly goes round the sta=0 filter of ensure_tkz_calculated, so the
  // switched-off node does reach the calculation.
  EXPECT_EQ(error_of<ValueError>([&] { rm_->calc_node(node); }),
            "Произошла ошибка в расчете calculate_tkz a КЗ в узле 14");
}

}  // namespace
}  // namespace velto::rastr
