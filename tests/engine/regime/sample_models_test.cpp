// The sample models of help/test_rm: standard names, side files, and regimes that converge.

#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/regime/regime_calculation.h"
#include "support/regime/network_workspace.h"
#include "support/sample_models/sample_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

// Each stem is a file name in help/test_rm without its extension, so it must match the files on
// disk letter for letter. All four are loaded as rg2, sch and grf; the first is also loaded as
// rst.
const char* const kModels[] = {
    "Зимний максимум 2026 (минус 25°C)",
    "Зимний минимум 2026 (минус 25°C)",
    "Летний максимум 2026 (25°C)",
    "Летний минимум 2026 (25°C)",
};

std::string sample(const std::string& stem, const char* kind) {
  // The stems hold Cyrillic letters and a degree sign, so the text helpers do the conversion to a
  // path and back.
  return text::path_text(velto::test::source_root() / "help" / "test_rm" / text::to_path(stem + "." + kind));
}

TEST(SampleModels, LoadWithTheirSideFilesAndConverge) {
  for (const char* stem : kModels) {
    SCOPED_TRACE(stem);
    Workspace ws(engine_calculations());
    // The three kinds go into one workspace, each with its own template, so the row counts below
    // can be compared across them.
    for (const char* kind : {"rg2", "sch", "grf"}) ws.load(LoadMode::Load, sample(stem, kind), velto::test::rastr_template(kind));
    const auto nodes = ws.table("node").rows();
    EXPECT_GE(nodes, 15u);
    EXPECT_EQ(ws.table("graph_node").rows(), nodes);
    EXPECT_EQ(ws.table("graph_vetv").rows(), ws.table("vetv").rows());
    EXPECT_GE(ws.table("sechen").rows(), 1u);
    EXPECT_GT(ws.table("graphikIT").rows(), 0u);
    // Read before rgm runs, so that these are the flows stored in the files and not recomputed
    // ones.
    const auto psech = ws.read_numbers(ws.table("sechen"), "psech");
    ASSERT_EQ(ws.rgm(""), 0);
    EXPECT_EQ(last_regime_report(ws)->iterations, 0) << "the stored regime is the solved one";
    const auto again = ws.read_numbers(ws.table("sechen"), "psech");
    for (std::size_t k = 0; k < psech.size(); ++k) EXPECT_NEAR(again[k], psech[k], 1e-9);
    // Solved again from a flat start, so convergence here does not lean on the stored voltages.
    ASSERT_EQ(ws.rgm("p"), 0);
    for (double v : ws.read_numbers(ws.table("node"), "vras")) EXPECT_GT(v, 0);
    for (double i : ws.read_numbers(ws.table("vetv"), "i_dop_r")) EXPECT_GT(i, 0);
  }
}

TEST(SampleModels, ShortCircuitModelHasZeroSequenceData) {
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, sample(kModels[0], "rst"), velto::test::rastr_template("rst"));
  ASSERT_EQ(ws.rgm(""), 0);
  // Summed because single branches may have zero x0; the generators' E below must be positive in
  // every row.
  double x0 = 0;
  for (double v : ws.read_numbers(ws.table("vetv"), "x0")) x0 += v;
  EXPECT_GT(x0, 0);
  double earthing = 0;
  for (double v : ws.read_numbers(ws.table("node"), "bsh0")) earthing += v;
  EXPECT_GT(earthing, 0);
  for (double e : ws.read_numbers(ws.table("Generator"), "E")) EXPECT_GT(e, 0);
}

TEST(SampleModels, RegenerateFromTheirDescription) {
  velto::test::TempDir dir;
  const auto description = velto::test::sample::read_description(velto::test::source_root() / "tests" / "tools" /
                                                                  "sample_models" / "network.yaml");
  const auto written = velto::test::sample::write_sample_models(description, dir.path());
  // Four models of three files give 12, and the two extra files make 14.
  EXPECT_EQ(written.size(), 4u * 3 + 2);  // and the .rst and the trajectory
  // Only the file names are matched with help/test_rm; the contents are not compared.
  for (const auto& path : written)
    EXPECT_TRUE(std::filesystem::exists(velto::test::source_root() / "help" / "test_rm" / path.filename()))
        << path.filename();
}

}  // namespace
}  // namespace velto::engine
