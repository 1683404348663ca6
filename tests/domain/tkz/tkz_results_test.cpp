// Fault results of a model made through the engine: the derived values of a node, its rows for the
// work database, the store (each node once per model, the joins for the workbooks) and the selections.

#include <gtest/gtest.h>

#include <cmath>

#include "core/sqlite/sql.h"
#include "core/sqlite/sqlite_connection.h"
#include "domain/tkz/asymmetry.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_data_repository.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "tkz_fixture.h"

namespace velto::tkz {
namespace {

// Gives an enum member as the std::string title under which its column is looked up.
std::string col(TableVetv member) { return std::string(enum_value(member)); }
std::string col(TableNode member) { return std::string(enum_value(member)); }

// Gives each test its own two-source model and the work database of the base fixture. Node 3 is
// fed over lines from nodes 1 and 2 and has a transformer to node 4.
class TkzResults : public velto::test::WorkDbTest {
 protected:
  // The id is stored as the model number, which the joins later match with rm_id of Models.
  void SetUp() override { rm_ = test::two_source_model(dir.path()); rm_->id = 1; }
  // The patterns are static and outlive the model, so they are cleared before the next test.
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  // Pass a number the model has, because the pointer is dereferenced after the check. EXPECT is
  // used since the ASSERT macros need a function that returns void.
  NodeKZ& node(std::int64_t ny) {
    auto* n = rm_->all_node->find(ny);
    EXPECT_NE(n, nullptr) << ny;
    return *n;
  }
  // Reads the first cell of the first row, so the query must give a row, as COUNT(*) does even on
  // an empty table.
  std::int64_t count(const std::string& query) const {
    return as_int(sql::get_df_from_sql_query(query, db).at(0, 0));
  }

  std::unique_ptr<rastr::RastrModelTKZ> rm_;
};

TEST_F(TkzResults, FeedsSplitByImpedanceAndAddUpToTheTotal) {
  rm_->ensure_tkz_calculated("ny=3|ny=4");
  NodeKZ& n3 = node(3);
  // Needs the calculation above to have covered node 3; the values checked next are read only
  // after this call.
  n3.calc_parameters_tkz();
  // Thevenin impedance (3+15j)∥(6+30j) = 2+10j; E = 1.1·110/√3.
  const double total = 1.1 * 110 / std::sqrt(3.0) / std::hypot(2.0, 10.0);
  // About 6.85 kA: 69.86 kV over 10.2 ohm.
  EXPECT_NEAR(n3.tkz3f, total, total * 1e-6);
  // Ta = X/(ωR) with X = 10, R = 2 and ω = 2π·50, about 0.0159 s.
  EXPECT_NEAR(n3.Ta1, 10 / (2 * 3.141592653589793 * 50 * 2), 1e-9);
  EXPECT_GT(n3.tkz1f, 0);
  EXPECT_DOUBLE_EQ(n3.tkz_max, std::max(n3.tkz3f, n3.tkz1f));
  // The peak includes the decaying direct component, so it lies above the amplitude of the
  // periodic current.
  EXPECT_GT(n3.shock_current, std::sqrt(2.0) * n3.tkz3f);
  EXPECT_DOUBLE_EQ(n3.I_thermal_max, std::max(n3.I_thermal_3f, n3.I_thermal_1f));

  const DataTable rows = n3.get_data_vetv_for_db();
  // One row for the fault itself and one for each connection of node 3: to nodes 1, 2 and 4.
  ASSERT_EQ(rows.row_count(), 4u);
  ASSERT_EQ(rows.keys().front(), ColumnKey(col(TableVetv::NY_BEGINNING)));
  EXPECT_EQ(as_text(rows.at(0, col(TableVetv::NAME))), "КЗ в узле");
  // The fault's own row has no far end, hence 0, and no branch current; the total stands in its
  // maximum column.
  EXPECT_EQ(as_int(rows.at(0, col(TableVetv::NY_END))), 0);
  EXPECT_EQ(as_double(rows.at(0, col(TableVetv::TKZ_3PH))), 0.0);
  EXPECT_DOUBLE_EQ(as_double(rows.at(0, col(TableVetv::TKZ_3PH_MAX))), n3.tkz3f);

  std::map<std::int64_t, double> feed;
  double fed = 0;
  // Starts at 1 to pass over the fault's own row, which is not a branch.
  for (std::size_t r = 1; r < rows.row_count(); ++r) {
    EXPECT_EQ(as_int(rows.at(r, col(TableVetv::NY_BEGINNING))), 3) << "oriented from the fault node";
    const double f = as_double(rows.at(r, col(TableVetv::TKZ_3PH)));
    feed[as_int(rows.at(r, col(TableVetv::NY_END)))] = f;
    fed += f;
  }
  // Currents divide inversely to impedance: 6+30j is twice 3+15j, so node 1 gives two thirds,
  // about 4.57 kA, and node 2 one third, about 2.28 kA.
  EXPECT_NEAR(feed[1], total * 2 / 3, total * 1e-6);
  EXPECT_NEAR(feed[2], total / 3, total * 1e-6);
  EXPECT_NEAR(feed[4], 0, total * 1e-6) << "nothing feeds back through the transformer";
  EXPECT_NEAR(fed, total, total * 1e-6);
  // The reverse current of the line (1,3) is the other third; the transformer's maximum is the total.
  for (std::size_t r = 1; r < rows.row_count(); ++r) {
    const auto end = as_int(rows.at(r, col(TableVetv::NY_END)));
    const double max = as_double(rows.at(r, col(TableVetv::TKZ_3PH_MAX)));
    // A line's maximum is the larger of the current from its far end and the rest of the total.
    // For the line to node 2 that is the rest, about 4.57 kA, not its own 2.28 kA.
    EXPECT_NEAR(max, end == 4 ? total : std::max(feed[end], total - feed[end]), total * 1e-6) << end;
  }

  // The 35 kV node has no one-phase fault.
  NodeKZ& n4 = node(4);
  n4.calc_parameters_tkz();
  EXPECT_EQ(n4.tkz1f, 0);
  EXPECT_EQ(n4.B_thermal_1f, 0);
  // With no one-phase current the maximum falls back to the three-phase one.
  EXPECT_DOUBLE_EQ(n4.tkz_max, n4.tkz3f);
  const DataTable row4 = n4.get_data_node_for_db();
  ASSERT_EQ(row4.row_count(), 1u);
  // One column fewer than the stored NODE table, which also gets the model number as its last
  // column.
  EXPECT_EQ(row4.column_count(), 19u);
  EXPECT_EQ(as_double(row4.at(0, col(TableNode::TKZ_1PH))), 0.0);
  EXPECT_EQ(as_text(row4.at(0, col(TableNode::NAME))), "ПС Гамма");
  const DataTable branches4 = n4.get_data_vetv_for_db();
  for (std::size_t r = 0; r < branches4.row_count(); ++r) {
    EXPECT_EQ(as_double(branches4.at(r, col(TableVetv::TKZ_1PH))), 0.0);
    EXPECT_EQ(as_double(branches4.at(r, col(TableVetv::TKZ_1PH_MAX))), 0.0);
  }
}

TEST_F(TkzResults, EachNodeIsStoredOncePerModel) {
  rm_->ensure_tkz_calculated("ny=3");
  TKZSaveToDB::save_to_db(db, *rm_);
  rm_->ensure_tkz_calculated("ny=3|ny=4");  // a later panel: node 4 is new
  TKZSaveToDB::save_to_db(db, *rm_);
  TKZSaveToDB::save_to_db(db, *rm_);  // nothing new
  EXPECT_EQ(count("SELECT COUNT(*) FROM CALCULATIONS_PERFORMED"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM NODE"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" = 3"), 1);
  // Node 3 has its own row and three connections; node 4 has its own row and the transformer.
  EXPECT_EQ(count("SELECT COUNT(*) FROM VETV"), 4 + 2);
  EXPECT_EQ(*rm_->saved_node_nys, (std::set<std::int64_t>{3, 4}));
  const std::vector<std::string> node_columns = columns_of("NODE");
  ASSERT_EQ(node_columns.size(), 20u);
  EXPECT_EQ(node_columns.back(), "Номер РМ");
  EXPECT_EQ(node_columns[18], "Втерм.расч, кА^2∙с");
  EXPECT_EQ(columns_of("VETV")[10], "tоткл.прис., c");
}

// A model's nodes, their connections and its mark of a calculation go in together: a connection
// table that refuses its rows leaves no node stored, and the model is saved whole on the next try.
TEST_F(TkzResults, NodesAreStoredOnlyWithTheirConnections) {
  rm_->ensure_tkz_calculated("ny=3|ny=4");
  {
    sql::Connection connection(db, std::chrono::seconds(5));
    // A trigger can be attached only to an existing table, so VETV is made before the save.
    connection.execute("CREATE TABLE VETV (\"Номер РМ\" INTEGER)");
    // In SQLite, ABORT undoes only the failing statement. Rows already written to other tables
    // disappear only if the whole save runs in one transaction.
    connection.execute("CREATE TRIGGER refuse BEFORE INSERT ON VETV BEGIN SELECT RAISE(ABORT, 'нет места'); END");
  }
  EXPECT_ANY_THROW(TKZSaveToDB::save_to_db(db, *rm_));
  // Looks for the tables and not for rows: CREATE TABLE is transactional in SQLite, so a rollback
  // takes the tables away and a SELECT from them would fail.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('NODE', 'CALCULATIONS_PERFORMED')"), 0);
  // Unset and empty both mean that nothing is recorded as stored. Nodes recorded here would be
  // passed over by the retry.
  EXPECT_FALSE(rm_->saved_node_nys && !rm_->saved_node_nys->empty());

  {
    sql::Connection connection(db, std::chrono::seconds(5));
    // Only the trigger goes; the one-column VETV stays, and the retry has to store its rows all
    // the same.
    connection.execute("DROP TRIGGER refuse");
  }
  TKZSaveToDB::save_to_db(db, *rm_);
  EXPECT_EQ(count("SELECT COUNT(*) FROM NODE"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM VETV"), 4 + 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM CALCULATIONS_PERFORMED"), 1);
}

TEST_F(TkzResults, ReadBackJoinedWithTheModels) {
  EXPECT_FALSE(TKZDataRepository::load_calculation_results().has_value()) << "no results yet";
  rm_->ensure_tkz_calculated("ny=3|ny=4");
  TKZSaveToDB::save_to_db(db, *rm_);
  // A second model with node 3 only.
  auto other = test::two_source_model(dir.path(), "Модель 2030");
  // A different id keeps node 3 of this model apart from node 3 of the first.
  other->id = 2;
  other->ensure_tkz_calculated("ny=3");
  TKZSaveToDB::save_to_db(db, *other);
  append("Models", DataTable::from_rows({"rm_id", "Имя файла", "Год"},
                                        {{Value{std::int64_t{1}}, Value{std::string("Модель 2026")}, Value{std::string("2026")}},
                                         {Value{std::int64_t{2}}, Value{std::string("Модель 2030")}, Value{std::string("2030")}}}));
  // Recorded twice on purpose, to see the duplicate merged on reading. The empty list for model 2
  // yields no pair.
  TKZDataRepository::save_panel_nys(db, "П", 1, {4});
  TKZDataRepository::save_panel_nys(db, "П", 1, {4});
  TKZDataRepository::save_panel_nys(db, "П", 2, {});

  const auto tables = TKZDataRepository::load_calculation_results();
  ASSERT_TRUE(tables.has_value());
  const auto [nodes, branches] = TKZDataRepository::merge_tables(*tables);
  // Nodes 3 and 4 of model 1, then node 3 of model 2, which is the row at index 2.
  ASSERT_EQ(nodes.row_count(), 3u);
  EXPECT_EQ(nodes.keys().front(), ColumnKey("Номер РМ")) << "the left frame's columns first";
  EXPECT_EQ(as_text(nodes.at(2, "Год")), "2030");
  EXPECT_EQ(as_int(nodes.at(2, col(TableNode::NY))), 3);
  ASSERT_EQ(branches.row_count(), 4u + 2u + 4u);
  EXPECT_EQ(as_text(branches.at(0, "Имя файла")), "Модель 2026");
  EXPECT_EQ(as_text(branches.at(0, col(TableVetv::NAME))), "КЗ в узле");
  EXPECT_TRUE(branches.contains(col(TableNode::UHOM))) << "the fault node's columns";

  EXPECT_FALSE(TKZDataRepository::load_panel_nys("другая").has_value());
  const auto pairs = TKZDataRepository::load_panel_nys("П");
  ASSERT_TRUE(pairs.has_value());
  EXPECT_EQ(*pairs, (PanelNodePairs{{1, 4}})) << "a pair recorded twice is given once";
  // The selection goes by the pair of model and node, not by the node alone.
  const DataTable picked = TKZDataRepository::filter_by_panel_nys(branches, *pairs);
  ASSERT_EQ(picked.row_count(), 2u) << "node 4's own row and its transformer";
  for (std::size_t r = 0; r < picked.row_count(); ++r) EXPECT_EQ(as_int(picked.at(r, "Номер РМ")), 1);
}

}  // namespace
}  // namespace velto::tkz
