/*
 * Runs the lookup of balance power and zone name against a real model file copied into a temporary
 * folder. The fixture sets the shared file templates before each test, and sample() then loads the
 * copy and adds one row to each of the three area tables. A scope word picks the table and a
 * number text picks the row.
 */
#include "domain/calc/bm/balance_power_from_rm.h"

#include <gtest/gtest.h>

#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

class BmFromRm : public ::testing::Test {
 protected:
  void SetUp() override { rastr::RastrFile::patterns = rastr::test::shipped_templates(); }
  // The templates are static state of RastrFile, so they are cleared here to keep them from
  // reaching the next test.
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  // The sample model with area 5 in each of the three area tables: pop 50.5 / 60.5, pp 70.5.
  std::unique_ptr<rastr::RastrModelGOST> sample() {
    auto model = std::make_unique<rastr::RastrModelGOST>(rastr::test::copy_sample(dir_.path(), {".rg2"}));
    rastr::RastrModelGOST& rm = *model;
    rm.fl.load();
    for (const auto& [table, key, column, value] :
         {std::tuple{"area", "na", "pop", 50.5}, {"area2", "npa", "pop", 60.5}, {"darea", "no", "pp", 70.5}}) {
      rastr::RastrTable t = (*rm.tb)(table);
      // The name starts with a space on purpose: the lookup below expects "Зона area2" without it.
      t.add_row({{key, Value{std::int64_t{5}}}, {"name", Value{std::string(" Зона ") + table}}});
      t.set_value_by_sel(std::string(key) + "=5", column, Value{value});
    }
    return model;
  }

  TempDir dir_;
};

TEST_F(BmFromRm, ScopesNumbersAndNames) {
  const auto model = sample();
  rastr::RastrModelGOST& rm = *model;
  struct Case {
    const char* scope;
    const char* number;
    std::optional<double> power;
  };
  // "5.0" and " 5.7 " both find row 5, so blanks are ignored and a fraction is cut, not rounded up
  // to 6.
  for (const Case& c : {Case{"Районы", "5", 50.5}, Case{"Территории", "5.0", 60.5}, Case{"Объединения", " 5.7 ", 70.5},
                        Case{"Районы", "abc", std::nullopt}, Case{"Страны", "5", std::nullopt}}) {
    LogCapture log;
    const auto power = bm::get_power_from_rm(rm, c.scope, c.number);
    ASSERT_EQ(power.has_value(), c.power.has_value()) << c.scope << " " << c.number;
    if (power) { EXPECT_NEAR(*power, *c.power, 1e-9) << c.scope; }
    if (!power) { EXPECT_NE(log.text().find("БМ РМ: "), std::string::npos) << log.text(); }
  }
  EXPECT_EQ(bm::get_zone_name_from_rm(rm, "Территории", "5"), "Зона area2");
  // An unknown number gives an empty name, not an optional as the power lookup does.
  EXPECT_EQ(bm::get_zone_name_from_rm(rm, "Районы", "999"), "");
}

}  // namespace
}  // namespace velto::test
