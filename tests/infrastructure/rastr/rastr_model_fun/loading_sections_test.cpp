// Section loading on case118 (imported as grid_import does) with a section of a few branches made
// here: the load and the generation variants reach the target and the power flow confirms it; the
// refusals and the errors of a bad call.

#include <gtest/gtest.h>

#include <cmath>

#include "../model_fixture.h"
#include "imported_case.h"
#include "core/error/error.h"
#include "core/text/number_text.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/loading_sections.h"
#include "support/error_of.h"

namespace velto::rastr {
namespace {

using I = std::int64_t;
using velto::test::error_of;

class Section118 : public ::testing::Test {
 protected:
  void SetUp() override {
    RastrFile::patterns = test::shipped_templates();
    rm_ = std::make_unique<RastrModel>(test::imported_case("case118"));
    rm_->fl.load();
  }
  void TearDown() override { RastrFile::patterns.reset(); }

  // Section 1 of the listed lines (flow from ip to iq), with the regime calculated.
  void add_section(const Rows& lines, double pmax = 0.0) {
    rm_->fl.new_file("sch");
    (*rm_->tb)("sechen").set_array("ns,name,pmax", {{I{1}, std::string("Тестовое"), pmax}}, 3);
    Rows rows;
    for (const Row& line : lines) rows.push_back({I{1}, line[0], line[1]});
    (*rm_->tb)("grline").set_array("ns,ip,iq", rows, 3);
    ASSERT_TRUE(rm_->rgm("test"));
  }
  // Every branch at the node, measured away from it: the flow is the node's net injection.
  void add_cut_section(I node, double pmax = 0.0) {
    Rows lines;
    for (const Row& b : rm_->tb->vetv().get_array("ip,iq", "ip=" + std::to_string(node) + "|iq=" + std::to_string(node)))
      lines.push_back(as_int(b[0]) == node ? Row{b[0], b[1]} : Row{b[1], b[0]});
    add_section(lines, pmax);
  }
  double psech() { return as_double((*rm_->tb)("sechen").cols()("psech").z(0)); }
  bool load(const std::string& p_new, const std::string& method) {
    return loading_section(*rm_, {{"ns", "1"}, {"p_new", p_new}, {"method", method}});
  }

  std::unique_ptr<RastrModel> rm_;
};

const Rows kLines = {{I{15}, I{17}}, {I{17}, I{18}}, {I{30}, I{17}}};

TEST_F(Section118, LoadVariantReachesTheTarget) {
  add_cut_section(59);
  const double start = psech();
  (*rm_->tb).node().calc_sel("ny=59|ny=60", "sel", I{1});
  const double target = start + 40;
  ASSERT_TRUE(load(text::float_repr(target), "pn"));
  ASSERT_TRUE(rm_->rgm("check"));
  EXPECT_LT(std::abs(psech() - target), LoadingSectionBase::ACCURACY);
}

TEST_F(Section118, GenerationVariantReachesTheTarget) {
  add_cut_section(12);
  const double start = psech();
  (*rm_->tb).node().calc_sel("ny=12|ny=10", "sel", I{1});
  const double target = start - 30;
  ASSERT_TRUE(load(text::float_repr(target), "pg"));
  ASSERT_TRUE(rm_->rgm("check"));
  EXPECT_LT(std::abs(psech() - target), LoadingSectionBase::ACCURACY);
}

TEST_F(Section118, TargetAlreadyMetChangesNothing) {
  add_section(kLines, 0.0);
  (*rm_->tb).node().calc_sel("ny<=20&pn>0", "sel", I{1});
  const double before = as_double(rm_->rastr->calc("sum", "node", "pn", "1"));
  EXPECT_TRUE(load(text::float_repr(psech() + 0.3), "pn"));
  EXPECT_EQ(as_double(rm_->rastr->calc("sum", "node", "pn", "1")), before);
}

TEST_F(Section118, RefusalsAndErrors) {
  EXPECT_EQ(error_of<ValueError>([&] { load("10", "pn"); }), "Не загружен файл *.sch для команды загрузка сечения");
  add_section(kLines);
  EXPECT_EQ(error_of<ValueError>([&] { loading_section(*rm_, {{"ns", "2"}, {"p_new", "1"}, {"method", "pn"}}); }),
            "Сечение ns=2 отсутствует в файле сечений.");
  EXPECT_EQ(error_of<ValueError>([&] { load("10", "qn"); }), "Не верно выбран метод загрузки сечения: qn");
  EXPECT_EQ(error_of<ValueError>([&] { load("10,5", "pn"); }),
            "Заданная величина перетока мощности «10,5» не распознана: укажите число или «pmax»/«pmin».");
  EXPECT_FALSE(error_of<ValueError>([&] { loading_section(*rm_, {{"ns", "1"}, {"method", "pn"}}); }).empty());
  // Nothing marked: no sensitivity to work with, and nothing changes.
  const double before = psech();
  EXPECT_FALSE(load("pmax", "pn"));
  EXPECT_EQ(psech(), before);
  // Generators without a maximum.
  (*rm_->tb).node().calc_sel("tip>1", "sel", I{1});
  (*rm_->tb).gen().calc_sel("", "Pmax", 0.0);
  EXPECT_NE(error_of<ValueError>([&] { load("pmax", "pg"); }).find("не задано поле [Pmax]."), std::string::npos);
}

TEST_F(Section118, UnreachableTargetReturnsFalse) {
  add_section(kLines);
  (*rm_->tb).node().calc_sel("ny=16", "sel", I{1});  // one small load cannot carry thousands of MW
  EXPECT_FALSE(load(text::float_repr(psech() + 5000), "pn"));
}

}  // namespace
}  // namespace velto::rastr
