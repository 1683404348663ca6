/*
 * Checks that get_pd_from_json reads node coordinates into a frame of ny, k_x and k_y from two
 * JSON forms: an object keyed by node number, or a nodes list with keys and attributes. Each case
 * writes its text to a temporary file and passes the path on.
 */
#include "domain/graph/node_positions_json.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/error/error.h"
#include "support/temp_dir.h"

namespace velto::graph {
namespace {

class NodePositions : public ::testing::Test {
 protected:
  std::filesystem::path file(const std::string& text) {
    const auto path = dir_ / "positions.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is used; a later call overwrites it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  velto::test::TempDir dir_;
};

Row row_of(const DataTable& table, std::size_t r) { return table.row_values(r); }

TEST_F(NodePositions, ViewerAndGephiFormsScaledAndTruncated) {
  const auto viewer = get_pd_from_json(file(R"({"11": {"y": -13, "x": 131}, "12": {"x": 9.99, "y": "40"}})"));
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->keys(), (std::vector<ColumnKey>{"ny", "k_x", "k_y"}));
  // Coordinates are divided by ten and cut towards zero: 131 gives 13, and -13 gives -1 where
  // flooring would give -2.
  EXPECT_EQ(row_of(*viewer, 0), (Row{Value(std::int64_t{11}), Value(std::int64_t{13}), Value(std::int64_t{-1})}));
  EXPECT_EQ(row_of(*viewer, 1), (Row{Value(std::int64_t{12}), Value(std::int64_t{0}), Value(std::int64_t{4})}));

  const auto gephi = get_pd_from_json(file(
      R"({"nodes": [{"key": "927", "attributes": {"label": "927", "x": -194.55673, "y": 211.65884}}], "edges": []})"));
  ASSERT_TRUE(gephi);
  EXPECT_EQ(row_of(*gephi, 0), (Row{Value(std::int64_t{927}), Value(std::int64_t{-19}), Value(std::int64_t{21})}));
}

TEST_F(NodePositions, NeitherFormGivesNothingAndBadNumbersFail) {
  for (const char* text : {"{}", "[]", R"({"nodes": [{"key": "1", "attributes": {"x": 1}}]})", R"({"nodes": [{"key": "1"}]})",
                           R"({"1": {"x": 1}})", "not json"}) {
    EXPECT_FALSE(get_pd_from_json(file(text))) << text;
  }
  // Here the form is recognised but a value is not a number, so the call throws instead of
  // returning nothing.
  EXPECT_THROW(get_pd_from_json(file(R"({"A1": {"x": 1, "y": 2}})")), ValueError);
  EXPECT_THROW(get_pd_from_json(file(R"({"1": {"x": "left", "y": 2}})")), ValueError);
}

}  // namespace
}  // namespace velto::graph
