/*
 * Gives tests a model that is filled by hand and never solved, together with factories for
 * combination elements that need no model. SetUp prepares the id counters, after which the test
 * calls build(), which creates the engine file, fills its tables, stores the filled state and
 * wraps it in a ContingencyModel. Until build() has run, rm_ and model_ are null. The template
 * patterns and the counters are shared by the whole process, so the patterns are set in build()
 * and cleared in TearDown.
 */
#pragma once
// A small contingency model built in memory: four nodes (500, 220 with repair_consider and repair
// schemes, 220 without, 330 kV), four branches and a generator, with the id counters of one model
// process.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/text/path_text.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/element_combinations.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::contingency::test {

// These shorthands fix the stored type, which matters because Value distinguishes an integer from
// a real number and text.
inline Value i(std::int64_t v) { return Value{v}; }
inline Value r(double v) { return Value{v}; }
inline Value s(const char* v) { return Value{std::string(v)}; }

class SmallModel : public ::testing::Test {
 protected:
  // `file` is the model's file name: its regime code and scheme tags matter.
  void build(const std::string& file = "Зимний максимум 2026.rg2") {
    // The patterns must be in place before new_file, which creates the model from the "rg2"
    // template.
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    velto::test::write_file(dir_ / text::to_path(file), "");
    rm_ = std::make_unique<rastr::RastrModelGostCalc>(dir_ / text::to_path(file));
    rm_->fl.new_file("rg2");
    auto& t = rm_->rastr->tables();
    t.item("node")->read_safe_array(
        engine::LoadMode::Load, "ny,name,uhom,sta,repair_consider,repair_scheme,double_repair_scheme,pn,qn",
        {{i(1), s("ПС А 500"), r(500), i(0), i(0), s(""), s(""), r(10), r(5)},
         {i(2), s("ПС Б 220"), r(220), i(0), i(1), s("5 # ремонт"), s("6,7"), r(20), r(8)},
         {i(3), s("ПС В 220"), r(220), i(0), i(0), s(""), s(""), r(0), r(0)},
         {i(4), s("ПС Г 330"), r(330), i(0), i(0), s(""), s(""), r(0), r(0)}});
    t.item("vetv")->read_safe_array(engine::LoadMode::Load, "ip,iq,np,sta,dname,r,x",
                                    {{i(1), i(2), i(0), i(0), s("ВЛ 1-2"), r(1), r(10)},
                                     {i(2), i(3), i(0), i(0), s("ВЛ 2-3"), r(1), r(10)},
                                     {i(3), i(4), i(0), i(0), s("ВЛ 3-4"), r(1), r(10)},
                                     {i(1), i(4), i(0), i(0), s("ВЛ 1-4"), r(1), r(10)}});
    t.item("Generator")->read_safe_array(engine::LoadMode::Load, "Num,Name,Node,sta,P",
                                         {{i(1), s("Г1"), i(1), i(0), r(10)}});
    // Both stores are filled after the last table edit, so that they hold the complete model and
    // not the bare template.
    rm_->dt.save_date_tables();
    rm_->dt_recovery.save_date_tables();
    model_ = std::make_unique<ContingencyModel>(*rm_);
  }
  void SetUp() override {
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CounterID::set_id("rm_id", 7);
  }
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  // Builds a branch element without looking it up in a model, so the caller supplies the table row
  // as index. The key is merely "key_" plus s_key, for example "key_1,2", and is no selection that
  // would find a row.
  static std::shared_ptr<ElementCombinations> branch(const std::string& s_key, std::int64_t index,
                                                     SchemeList disable = {}, SchemeList repair = {},
                                                     SchemeList double_repair = {}) {
    return std::make_shared<ElementCombinations>(ElementCombinations::Fields{
        "vetv", s_key, "key_" + s_key, index, std::move(disable), std::move(repair), std::move(double_repair)});
  }
  static std::shared_ptr<ElementCombinations> node(std::int64_t ny, std::int64_t index, double uhom,
                                                   bool repair_consider) {
    return std::make_shared<ElementCombinations>(ElementCombinations::Fields{
        "node", std::to_string(ny), "key_" + std::to_string(ny), index, {}, {}, {}, repair_consider, uhom});
  }

  // Declaration order matters: members are destroyed in reverse, so model_ goes before the rm_ it
  // was built on, and the directory goes last.
  velto::test::TempDir dir_;
  std::unique_ptr<rastr::RastrModelGostCalc> rm_;
  std::unique_ptr<ContingencyModel> model_;
};

}  // namespace velto::contingency::test
