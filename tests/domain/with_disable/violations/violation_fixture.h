/*
 * Builds a new rg2 model of seven nodes, six branches and three sections before each test, and
 * puts a ContingencyModel over it. The rows are written straight into the engine tables, and each
 * is either a breach, a near miss or a case that must be skipped. The order in SetUp matters:
 * templates first, then the new files, then the rows, and the model over them last. Tests search
 * through model_, and change or inspect the tables through rm_ or tables().
 */
#pragma once
// A model whose regime values are written by the test (currents, permissible currents, voltages,
// section flows), so that each violation kind sees exactly the loading the case names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/text/path_text.h"
#include "domain/with_disable/contingency_model.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency::test {

// Many expected numbers in the derived tests are worked out from the rows below, so changing one
// cell can alter the texts, row counts and percentages of several tests.
class RegimeValuesModel : public ::testing::Test {
 protected:
  // The wrappers fix the type of a cell whatever the literal looks like: i(220) is a 64-bit
  // integer, r(220) a double.
  static Value i(std::int64_t v) { return Value{v}; }
  static Value r(double v) { return Value{v}; }
  static Value s(const char* v) { return Value{std::string(v)}; }

  void SetUp() override {
    CounterID::init({"rm_id", "comb_id", "action_id"});
    // Static and shared by all model files; it has to be set before new_file, which creates the
    // tables from these templates.
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    const auto path = dir_ / text::to_path("Зимний максимум 2026.rg2");
    // The file stays empty: the tables come from the two new_file calls and the rows below.
    velto::test::write_file(path, "");
    rm_ = std::make_unique<rastr::RastrModelGostCalc>(path);
    rm_->fl.new_file("rg2");
    rm_->fl.new_file("sch");
    auto& t = rm_->rastr->tables();
    // Node 2 (190.5 kV) and node 7 (191.5 kV) are under 193 but over 180, and their halves round
    // to the even 190 and 192. Node 4 is over 252 but under 264. The rest must not be found: node
    // 1 is within its limits, node 3 is switched off, node 5 has zero upper limits, and node 6 is
    // low but not controlled.
    t.item("node")->read_safe_array(engine::LoadMode::Load, "ny,name,uhom,sta,all_control,vras,umin,umin_av,umax,umax_av",
                                    {{i(1), s("ПС А"), r(220), i(0), i(1), r(200), r(193), r(180), r(252), r(264)},
                                     {i(2), s("ПС Б"), r(220), i(0), i(1), r(190.5), r(193), r(180), r(252), r(264)},
                                     {i(3), s("ПС В"), r(220), i(1), i(1), r(0), r(193), r(180), r(252), r(264)},
                                     {i(4), s("ПС Г"), r(220), i(0), i(1), r(256), r(193), r(180), r(252), r(264)},
                                     {i(5), s("ПС Д"), r(220), i(0), i(1), r(256), r(193), r(180), r(0), r(0)},
                                     {i(6), s("ПС Е"), r(220), i(0), i(0), r(150), r(193), r(180), r(252), r(264)},
                                     {i(7), s("ПС Ж"), r(220), i(0), i(1), r(191.5), r(193), r(180), r(252), r(264)}});
    // Branch 1-2 just below 100.5 % of ДДТН, 1-4 just below 101.5 %, 2-4 unloaded, transformers 1-5 (zero base
    // current) and 4-5, 2-6 not controlled.
    t.item("vetv")->read_safe_array(
        engine::LoadMode::Load,
        "ip,iq,np,ktr,x,sta,all_control,dname,i_dop,i_dop_av,i_dop_r,i_dop_r_av,ib,ie,s_nom,pl_ip,ql_ip",
        {{i(1), i(2), i(0), r(0), r(10), i(0), i(1), s("ВЛ 1-2"), r(400), r(500), r(400), r(500), r(402), r(400), r(0), r(150), r(10)},
         {i(1), i(4), i(0), r(0), r(10), i(0), i(1), s("ВЛ 1-4"), r(400), r(500), r(400), r(500), r(406), r(400), r(0), r(150), r(10)},
         {i(2), i(4), i(0), r(0), r(10), i(0), i(1), s("ВЛ 2-4"), r(400), r(500), r(400), r(500), r(0), r(0), r(0), r(0), r(0)},
         {i(1), i(5), i(0), r(0.5), r(10), i(0), i(1), s("Т-1"), r(0), r(100), r(90), r(120), r(110), r(110), r(40), r(30), r(40)},
         {i(4), i(5), i(0), r(0.5), r(10), i(0), i(1), s(""), r(100), r(100), r(90), r(120), r(110), r(110), r(40), r(30), r(40)},
         {i(2), i(6), i(0), r(0), r(10), i(0), i(0), s("ВЛ 2-6"), r(400), r(500), r(400), r(500), r(900), r(900), r(0), r(0), r(0)}});
    // Section 1 is over its limit by less than one whole number, section 2 is exactly at it, and
    // section 3 is far over but not controlled.
    t.item("sechen")->read_safe_array(engine::LoadMode::Load, "ns,name,control,psech,pmax",
                                      {{i(1), s("Сечение 1"), i(1), r(120.4), r(119.6)},
                                       {i(2), s("Сечение 2"), i(1), r(300), r(300)},
                                       {i(3), s("Сечение 3"), i(0), r(500), r(100)}});
    rm_->dt.save_date_tables();
    model_ = std::make_unique<ContingencyModel>(*rm_);
  }
  // A derived fixture that overrides TearDown must call this one, or the static templates stay set
  // for the tests that follow.
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  engine::ITables& tables() { return rm_->rastr->tables(); }

  // Members are destroyed in reverse order: model_, which is built over *rm_, goes first, then
  // rm_, and the directory with its file last.
  velto::test::TempDir dir_;
  std::unique_ptr<rastr::RastrModelGostCalc> rm_;
  std::unique_ptr<ContingencyModel> model_;
};

}  // namespace velto::contingency::test
