// The typed read of a selection: the same rows and values as the selection and the row reads, with
// formulas evaluated over whole columns where they read only numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/api/rastr_engine_error.h"
#include "support/engine_network.h"

namespace velto::engine {
namespace {

std::vector<std::uint32_t> selected_columns_test_rows(ITable& table) {
  std::vector<std::uint32_t> rows;
  for (long r = table.find_next_sel(-1); r >= 0; r = table.find_next_sel(r))
    rows.push_back(static_cast<std::uint32_t>(r));
  return rows;
}

// Bit for bit, NaN equal to NaN.
bool selected_columns_same_number(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(SelectedColumns, GiveTheSelectionsRowsAndTheValuesOfTheRowReads) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  vetv->cols()->item("all_control")->calc(Value{std::int64_t{1}});
  vetv->cols()->item("i_dop_r")->calc(Value{300.0});
  vetv->cols()->item("i_dop_r")->set_z(1, Value{0.0});  // a zero limit takes the other branch
  vetv->cols()->item("ib")->calc(Value{std::string("r*1000+x*10")});

  const std::string columns = "s_key,tip,i_max,i_zag,i_dop_r,sta";
  const auto found = vetv->selected_columns(columns, std::string("all_control & i_zag > 0.100"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->rows, selected_columns_test_rows(*vetv));  // the selection stays in force
  vetv->set_sel("all_control & i_zag > 0.100");
  EXPECT_EQ(found->rows, selected_columns_test_rows(*vetv));
  ASSERT_FALSE(found->rows.empty());
  EXPECT_LT(found->rows.size(), static_cast<std::size_t>(vetv->size()));

  const Rows rows = vetv->write_safe_array(columns);
  ASSERT_EQ(rows.size(), found->rows.size());
  ASSERT_EQ(found->columns.size(), 6u);
  EXPECT_EQ(found->columns[0].type, ColumnType::Text);
  EXPECT_EQ(found->columns[2].type, ColumnType::Real);
  EXPECT_EQ(found->columns[5].type, ColumnType::Switch);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(Value{found->columns[0].texts[r]}, rows[r][0]);
    EXPECT_EQ(Value{found->columns[1].ints[r]}, rows[r][1]);
    for (const std::size_t c : {2u, 3u, 4u})
      EXPECT_TRUE(selected_columns_same_number(found->columns[c].reals[r], as_double(rows[r][c])));
    EXPECT_EQ(Value{found->columns[5].ints[r]}, rows[r][5]);
  }
}

TEST(SelectedColumns, WithoutASelectionReadTheOneInForce) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  node->set_sel("na=2");
  const auto found = node->selected_columns("ny,name", std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->rows, (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(found->columns[0].ints, (std::vector<std::int64_t>{3, 4}));
  EXPECT_EQ(node->count(), 2);
}

TEST(SelectedColumns, ErrorsNameTheSelectionOrTheFieldAndKeepTheSelection) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  node->set_sel("na=1");
  try {
    node->selected_columns("ny", std::string("ny > > 2"));
    FAIL() << "a selection that does not parse was taken";
  } catch (const RastrEngineError& e) {
    EXPECT_NE(std::string(e.what()).find("ny > > 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(selected_columns_test_rows(*node), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_THROW(node->selected_columns("ny,no_such_field", std::nullopt), RastrEngineError);
}

// Formulas over whole columns against the same formulas row by row: nested conditions, a division
// by zero in the branch not taken, comparisons within the tolerance, functions, negation and not.
TEST(SelectedColumns, ColumnWiseFormulasMatchTheRowByRowValues) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  auto cols = vetv->cols();
  cols->item("ib")->calc(Value{std::string("r*1000+x*10")});
  const std::vector<std::string> formulas = {
      "if(r=0) 0 : x/r",
      "if(tip=1) ib : if(ib>ie) ib : ie",
      "if(x>r) (if(r=0) -1 : sqrt(x/r)) : abs(r-x)*2",
      "!sta & (r <= 0.5 | x >= 10) & -ktr < 0",
      "sin(r)+cos(x)*atan2(r, x+1)+cmplx(r, x)",
      "r = r*(1+1e-12)",
      "ktr/(ktr-0.5)",
      // Constants folded with columns and alone, a constant condition, a branch that is a constant.
      "2*3 - 6",
      "if(1) x : r",
      "if(0 & x) 1 : -x + 2*3",
      "if(r > 0) 7 : 0.5 / 0",
      "!(1 | 0) | x > 2",
      // Comparisons of NaN (0/0 at the transformer) and of infinities.
      "(ktr-0.5)/(ktr-0.5) > 0",
      "(ktr-0.5)/(ktr-0.5) <= 1 | (ktr-0.5)/(ktr-0.5) >= 1",
      "(ktr-0.5)/(ktr-0.5) < 1 & !((ktr-0.5)/(ktr-0.5))",
      "ktr/(ktr-0.5) = 1/0 | -1/(ktr-0.5) != -1/0",
      "(ktr-0.5)/(ktr-0.5) = (ktr-0.5)/(ktr-0.5) | 1e300*1e10 > 1e308",
  };
  for (std::size_t k = 0; k < formulas.size(); ++k) {
    const std::string name = "f" + std::to_string(k);
    cols->add(name, ColumnType::Real)->set_prop(ColumnProp::Formula, Value{formulas[k]});
    const auto found = vetv->selected_columns(name, std::string(""));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->rows.size(), static_cast<std::size_t>(vetv->size()));
    for (std::size_t r = 0; r < found->rows.size(); ++r) {
      const double row_value = as_double(cols->item(name)->z(static_cast<long>(r)));
      EXPECT_TRUE(selected_columns_same_number(found->columns[0].reals[r], row_value)) << formulas[k] << " row " << r;
    }
    // As a selection: the rows whose value is true.
    std::vector<std::uint32_t> true_rows;
    for (std::size_t r = 0; r < found->rows.size(); ++r) {
      const double v = found->columns[0].reals[r];
      if (v != 0 && !std::isnan(v)) true_rows.push_back(static_cast<std::uint32_t>(r));
    }
    vetv->set_sel(formulas[k]);
    EXPECT_EQ(selected_columns_test_rows(*vetv), true_rows) << formulas[k];
  }
}

// An integer formula column rounds the computed number, the row read and the column read alike.
TEST(SelectedColumns, IntegerFormulaColumnsRoundAsTheRowReadDoes) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  vetv->cols()->add("rounded", ColumnType::Int)->set_prop(ColumnProp::Formula, Value{std::string("x*2.5")});
  const auto found = vetv->selected_columns("rounded", std::string(""));
  ASSERT_TRUE(found);
  for (std::size_t r = 0; r < found->rows.size(); ++r)
    EXPECT_EQ(Value{found->columns[0].ints[r]}, vetv->cols()->item("rounded")->z(static_cast<long>(r)));
}

// A text formula's values are kept between reads while what it reads holds: every kind of change of
// its inputs, of the formula and of the rows must show in the next read, and formulas that read other
// tables (a reference, an aggregate) are evaluated anew each time.
TEST(SelectedColumns, TextFormulasKeptBetweenReadsFollowEveryChange) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  auto node = ws->tables().item("node");
  const auto read = [&](const std::string& columns) {
    const auto found = vetv->selected_columns(columns, std::string(""));
    EXPECT_TRUE(found);
    return found ? found->columns : std::vector<ColumnValues>{};
  };
  const auto keys_by_rows = [&] {
    std::vector<std::string> keys;
    for (const Row& row : vetv->write_safe_array("ip,iq,np"))
      keys.push_back(as_text(row[0]) + "," + as_text(row[1]) + (as_int(row[2]) == 0 ? "" : "," + as_text(row[2])));
    return keys;
  };
  EXPECT_EQ(read("s_key")[0].texts, keys_by_rows());
  EXPECT_EQ(read("s_key")[0].texts, keys_by_rows());

  vetv->cols()->item("iq")->set_z(0, Value{std::int64_t{77}});
  EXPECT_EQ(read("s_key")[0].texts.front(), keys_by_rows().front());
  vetv->cols()->item("np")->calc(Value{std::int64_t{3}});
  EXPECT_EQ(read("s_key")[0].texts, keys_by_rows());
  vetv->add_row();
  vetv->cols()->item("ip")->set_z(vetv->size() - 1, Value{std::int64_t{5}});
  EXPECT_EQ(read("s_key")[0].texts, keys_by_rows());
  vetv->cols()->item("s_key")->set_prop(static_cast<int>(ColumnProp::Formula), Value{std::string("str(iq)")});
  EXPECT_EQ(read("s_key")[0].texts.front(), "77");

  // Through a reference and through an aggregate of another table.
  auto named = vetv->cols()->add("start_name", ColumnType::Text);
  named->set_prop(static_cast<int>(ColumnProp::Formula), Value{std::string("ip.name")});
  auto total = vetv->cols()->add("node_total", ColumnType::Text);
  total->set_prop(static_cast<int>(ColumnProp::Formula), Value{std::string("str(sum(node, ny, \"\"))")});
  const auto before = read("start_name,node_total");
  node->cols()->item("name")->calc(Value{std::string("\"Другое имя\"")});
  EXPECT_EQ(read("start_name")[0].texts.front(), "Другое имя");
  node->cols()->item("ny")->set_z(0, Value{std::int64_t{1000}});
  EXPECT_NE(read("node_total")[0].texts.front(), before[1].texts.front());
}

// Numbers of formulas are kept between reads as well, through the formulas they read: every change of
// a column read on the way, of a formula or of the rows is followed.
TEST(SelectedColumns, NumberFormulasKeptBetweenReadsFollowEveryChange) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  auto cols = vetv->cols();
  cols->add("double_zag", ColumnType::Real)->set_prop(static_cast<int>(ColumnProp::Formula), Value{std::string("2*i_zag")});
  const auto same_as_rows = [&](const std::string& column) {
    const auto found = vetv->selected_columns(column, std::string(""));
    if (!found) return ::testing::AssertionFailure() << "no typed read";
    std::vector<double> by_rows;
    for (const Row& row : vetv->write_safe_array(column)) by_rows.push_back(as_double(row[0]));
    if (found->columns[0].reals != by_rows) return ::testing::AssertionFailure() << column << " differs";
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(same_as_rows("double_zag"));
  EXPECT_TRUE(same_as_rows("double_zag"));

  cols->item("ib")->set_z(0, Value{450.0});  // read by i_max, read by i_zag
  EXPECT_TRUE(same_as_rows("double_zag"));
  vetv->read_safe_array(LoadMode::Update, "ip,iq,np,ie", {{std::int64_t{1}, std::int64_t{2}, std::int64_t{0}, 900.0}});
  EXPECT_TRUE(same_as_rows("double_zag"));
  cols->item("i_dop")->calc(Value{700.0});
  EXPECT_TRUE(same_as_rows("i_zag"));
  EXPECT_TRUE(same_as_rows("double_zag"));
  cols->item("double_zag")->set_prop(static_cast<int>(ColumnProp::Formula), Value{std::string("3*i_zag")});
  EXPECT_TRUE(same_as_rows("double_zag"));
  vetv->dup_row(0);
  cols->item("ib")->set_z(vetv->size() - 1, Value{10.0});
  EXPECT_TRUE(same_as_rows("double_zag"));
}

}  // namespace
}  // namespace velto::engine
