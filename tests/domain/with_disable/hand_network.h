#pragma once
// A small 110 kV network solved by the engine: a base node feeding node 2 over two parallel lines,
// node 3 behind node 2 with a weak tie back to the base, and a 10 kV node behind a transformer whose
// base long-term permissible current is 0. Every element is controlled; the section over the two
// parallel lines carries more than its limit.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/text/path_text.h"
#include "domain/with_disable/contingency_model.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency::test {

class HandNetwork : public ::testing::Test {
 protected:
  using I = std::int64_t;

  void SetUp() override {
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CounterID::set_id("rm_id", 1);
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    const auto path = dir_ / text::to_path("Зимний максимум 2025.rg2");
    velto::test::write_file(path, "");
    rm_ = std::make_unique<rastr::RastrModelGostCalc>(path);
    rm_->fl.new_file("rg2");
    rm_->fl.new_file("sch");
    auto& tb = *rm_->tb;
    const auto s = [](const char* text) { return Value{std::string(text)}; };
    tb("node").set_array("ny,name,tip,uhom,vzd,pn,qn,umin,umin_av,control",
                         {{I{1}, s("Система"), I{0}, 110.0, 115.0, 0.0, 0.0, 0.0, 0.0, I{1}},
                          {I{2}, s("ПС Речная"), I{1}, 110.0, 0.0, 50.0, 15.0, 100.0, 95.0, I{1}},
                          {I{3}, s("ПС Лесная"), I{1}, 110.0, 0.0, 20.0, 8.0, 100.0, 95.0, I{1}},
                          {I{4}, s("ПС Речная 10"), I{1}, 10.0, 0.0, 5.0, 2.0, 0.0, 0.0, I{1}}},
                         3);
    tb("vetv").set_array("ip,iq,np,name,r,x,ktr,i_dop,i_dop_av,s_nom,control,disable",
                         {{I{1}, I{2}, I{0}, s("ВЛ Речная 1"), 4.0, 30.0, 0.0, 200.0, 220.0, 0.0, I{1}, I{1}},
                          {I{1}, I{2}, I{1}, s("ВЛ Речная 2"), 4.0, 30.0, 0.0, 200.0, 220.0, 0.0, I{1}, I{1}},
                          {I{2}, I{3}, I{0}, s("ВЛ Лесная"), 4.0, 40.0, 0.0, 1000.0, 1000.0, 0.0, I{1}, I{1}},
                          {I{1}, I{3}, I{0}, s("ВЛ Связь"), 40.0, 1500.0, 0.0, 1000.0, 1000.0, 0.0, I{1}, I{0}},
                          {I{2}, I{4}, I{0}, s("Т-1"), 0.5, 20.0, 0.091, 0.0, 400.0, 10.0, I{1}, I{0}}},
                         3);
    tb("sechen").set_array("ns,name,pmax,control", {{I{1}, s("Сечение Речная"), 50.0, I{1}}}, 3);
    tb("grline").set_array("ns,ip,iq", {{I{1}, I{1}, I{2}}}, 3);
    for (const char* table : {"node", "vetv"}) tb(table).calc_sel("control", "all_control", Value{I{1}});
    rm_->calc_dtn(Value{0.0});
    ASSERT_TRUE(rm_->rgm("test"));
    rm_->dt.save_date_tables();
    rm_->dt_recovery.save_date_tables();
    model_ = std::make_unique<ContingencyModel>(*rm_);
  }
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  velto::test::TempDir dir_;
  std::unique_ptr<rastr::RastrModelGostCalc> rm_;
  std::unique_ptr<ContingencyModel> model_;
};

}  // namespace velto::contingency::test
