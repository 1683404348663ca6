/*
 * Opens a copy of a sample Rastr file, wraps it with adapt_rastr_model and reads and changes its
 * tables through the general model interface. The file must be loaded before it is wrapped.
 */
#include "domain/grid/rastr_power_system_model.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::grid {
namespace {

class RastrPowerSystemModel : public ::testing::Test {
 protected:
  void SetUp() override { rastr::RastrFile::patterns = rastr::test::shipped_templates(); }
  // The templates are static, so they are cleared to keep them out of later tests.
  void TearDown() override { rastr::RastrFile::patterns.reset(); }
};

TEST_F(RastrPowerSystemModel, ReadsAndWritesThroughTheModelLayer) {
  velto::test::TempDir dir;
  const auto source = rastr::test::copy_sample(dir / "src", {".rg2"});
  rastr::test::use_folder_source(dir / "src");
  rastr::RastrModel rm(source);
  EXPECT_THROW(adapt_rastr_model(rm), RuntimeError);
  rm.fl.load_if_not();
  const auto model = adapt_rastr_model(rm);
  EXPECT_EQ(model->extension(), "rg2");
  TableAccessor& node = model->tb().node();
  const Value max_ny = node.max_key();
  EXPECT_EQ(as_double(node.get_calc_by_fun("ny", "", "max")), as_double(max_ny));
  const auto one = node.get_df("ny,name", "ny=" + as_text(max_ny));
  ASSERT_TRUE(one);
  ASSERT_EQ(one->row_count(), 1u);
  // No matching row gives an empty result, not a table with zero rows.
  EXPECT_FALSE(node.get_df("ny", "ny<0"));

  DataTable renamed = *one;
  // Column 1 is name, following the "ny,name" request; ny stays in column 0 so that the update
  // finds its row.
  renamed.set(0, 1, Value(std::string("Узел переименован")));
  model->tb().node().set_df(renamed, ImportMode::UPDATE);
  EXPECT_EQ(as_text(node.get_df("name", "ny=" + as_text(max_ny))->at(0, 0)), "Узел переименован");
  EXPECT_NO_THROW(model->tb().vetv().get_df("ip,iq", ""));
  EXPECT_NO_THROW(model->tb().na().max_key());
}

}  // namespace
}  // namespace velto::grid
