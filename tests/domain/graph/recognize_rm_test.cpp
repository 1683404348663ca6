#include "domain/graph/recognize_rm.h"

#include <gtest/gtest.h>

#include "domain/graph/fake_model.h"
#include "domain/grid/energy_objects.h"
#include "domain/grid/structure.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::graph {
namespace {

using test::FakeModel;

void add(grid::Structure& structure, const std::string& name, double u) {
  grid::ObjectArgs args;
  args.type_ = "Подстанция";
  args.name = name;
  args.u_nom = u;
  args.print_ = false;
  structure.append(std::make_unique<grid::Substation>(args));
}

struct Branch {
  std::int64_t ip, iq, tip;
  double ktr = 0;
  std::string dname = {};
  std::int64_t groupid = 0;
};

void fill_model(FakeModel& model, const std::vector<std::tuple<std::int64_t, std::string, double>>& nodes,
          const std::vector<Branch>& branches) {
  Rows node_rows;
  for (const auto& [ny, name, u] : nodes) node_rows.push_back({Value(ny), Value(name), Value(u), Value(std::int64_t{0})});
  model.node_table.data = DataTable::from_rows({"ny", "name", "uhom", "sta"}, node_rows);
  Rows rows;
  for (const Branch& b : branches) {
    const double x = b.tip == 0 ? 4 : 40;
    rows.push_back({Value(b.ip), Value(b.iq), Value(std::int64_t{0}), Value(b.tip), Value(1.0), Value(x), Value(b.ktr),
                    Value(b.dname), Value(b.groupid), Value(std::int64_t{0})});
  }
  model.vetv_table.data =
      DataTable::from_rows({"ip", "iq", "np", "tip", "r", "x", "ktr", "dname", "groupid", "sta"}, rows);
}

const DataTable* written(const test::FakeTable& table, const ColumnKey& column) {
  for (const auto& [frame, mode] : table.writes) {
    if (frame.contains(column)) return &frame;
  }
  return nullptr;
}

// Substation Южная with two three-winding and two two-winding transformers; two lines to Северная,
// one through transit nodes 30 and 31, the other through 40.
void fill_rg2(FakeModel& model) {
  fill_model(model,
       {{1, "Южная 500", 500}, {2, "Южная 220", 220}, {3, "Южная 10", 10}, {4, "Южная АТ-1 н", 500},
        {5, "Южная АТ-2 н", 500}, {6, "Южная 35", 35}, {7, "Южная 35 2", 35}, {20, "Северная 500", 500},
        {21, "Северная 10", 10}, {30, "Южная-Северная 1", 500}, {31, "Южная-Северная 2", 500},
        {40, "Южная-Северная II", 500}},
       {{1, 4, 1, 1, "АТ-1"}, {4, 2, 1, 0.5}, {4, 3, 1, 0.02}, {1, 5, 1, 1, "АТ-2"}, {5, 2, 1, 0.5}, {5, 3, 1, 0.02},
        {2, 6, 1, 0.2, "Т-1"}, {2, 7, 1, 0.2, "Т-2 Южная", 4}, {20, 21, 1, 0.02}, {1, 30, 0}, {30, 31, 0},
        {31, 20, 0}, {1, 40, 0}, {40, 20, 0}});
  model.vetv_table.calc_value = Value(4.0);
  model.ngroup.max_key_value = Value(std::int64_t{3});
}

std::map<std::pair<std::int64_t, std::int64_t>, Value> by_branch(const DataTable& table, const ColumnKey& column) {
  std::map<std::pair<std::int64_t, std::int64_t>, Value> values;
  for (const auto& row : table) values[{as_int(row["ip"]), as_int(row["iq"])}] = row[column];
  return values;
}

class Recognition : public ::testing::Test {
 protected:
  void SetUp() override { CalcMessagesCollector::clear(); }
  void TearDown() override { CalcMessagesCollector::clear(); }
};

TEST_F(Recognition, SteadyStateModelGetsGroupsGroupNumbersAndWindingNames) {
  FakeModel model("rg2");
  fill_rg2(model);
  grid::Structure structure;
  add(structure, "ПС 500 кВ Южная", 500);
  add(structure, "ПС 500 кВ Северная", 500);
  RecognizeRg2 recognizer(model, " ", {"Томская область"});
  EXPECT_EQ(recognizer.start_number_nga, 4);
  EXPECT_EQ(recognizer.start_number_groupid, 5);
  recognizer.recognize(structure, 65, 30);
  const Clusters& clusters = recognizer.manager_cluster->clusters;
  ASSERT_EQ(clusters.size(), 4u);
  EXPECT_EQ(clusters[0]->cluster_id, "3+4");
  EXPECT_EQ(clusters[1]->name_structure, "ПС 500 кВ Южная");
  recognizer.set_cluster_rm();

  // Load groups: a group per cluster from 4, loaded; nodes and branches updated without sel.
  const auto& ngroup = model.ngroup.writes.at(0);
  EXPECT_EQ(ngroup.second, grid::ImportMode::JOIN);
  EXPECT_EQ(as_int(ngroup.first.at(0, "nga")), 4);
  EXPECT_EQ(as_text(ngroup.first.at(1, "name")), "ПС 500 кВ Южная");
  const DataTable* nodes = written(model.node_table, "nga");
  ASSERT_NE(nodes, nullptr);
  EXPECT_FALSE(nodes->contains("sel"));
  const DataTable* branch_groups = written(model.vetv_table, "nga");
  ASSERT_NE(branch_groups, nullptr);
  // The line branch from the substation to the transit node carries the line's group.
  EXPECT_EQ(as_int(by_branch(*branch_groups, "nga").at({1, 30})), 4);

  std::map<std::pair<std::int64_t, std::int64_t>, Value> groups, names;
  for (const auto& [frame, mode] : model.vetv_table.writes) {
    if (frame.contains("groupid")) groups.merge(by_branch(frame, "groupid"));
    if (frame.contains("dname")) names.merge(by_branch(frame, "dname"));
    if (frame.contains("groupid") || frame.contains("dname")) {
      EXPECT_EQ(mode, grid::ImportMode::UPDATE);
      EXPECT_EQ(as_int(frame.at(0, "sel")), 1);
    }
  }
  // Largest group 4: the transformers take 5 and 6, the lines 8 and 9.
  EXPECT_EQ(as_int(groups.at({1, 4})), 5);
  EXPECT_EQ(as_int(groups.at({5, 3})), 6);
  EXPECT_EQ(as_int(groups.at({30, 31})), 8);
  EXPECT_EQ(as_int(groups.at({31, 20})), 8);
  EXPECT_EQ(as_int(groups.at({1, 40})), 9);
  EXPECT_FALSE(groups.contains({2, 7}));
  EXPECT_EQ(as_text(names.at({1, 4})), "АТ-1 Южная");
  EXPECT_EQ(as_text(names.at({2, 6})), "Т-1 Южная");
  EXPECT_FALSE(names.contains({2, 7}));
  EXPECT_FALSE(names.contains({4, 2}));
}

TEST_F(Recognition, ShortCircuitModelGetsAreasOfMainNodes) {
  FakeModel model("rst");
  fill_model(model,
       {{1, "Южная 110 2сш", 110}, {2, "Южная 110 1сш", 110}, {3, "Южная 10", 10}, {10, "Северная 110", 110},
        {11, "Северная 10", 10}, {5, "Отпайка", 110}},
       {{1, 2, 2}, {1, 3, 1}, {10, 11, 1}, {1, 5, 0}, {5, 10, 0}});
  model.area.max_key_value = Value(std::int64_t{6});
  grid::Structure structure;
  add(structure, "ПС 110 кВ Южная", 110);
  RecognizeRst recognizer(model, "", {"Томская область"});
  recognizer.recognize(structure, 65, 100);
  ASSERT_EQ(recognizer.manager_cluster->clusters.size(), 3u);
  recognizer.set_cluster_rm();

  ASSERT_EQ(model.area2.writes.size(), 1u);
  EXPECT_EQ(model.area2.writes[0].second, grid::ImportMode::JOIN);
  EXPECT_EQ(as_text(model.area2.writes[0].first.at(0, "name")), "Узлы для отображения ТКЗ на графике");
  const DataTable* main_nodes = written(model.node_table, "dname");
  ASSERT_NE(main_nodes, nullptr);
  ASSERT_EQ(main_nodes->row_count(), 2u);  // Южная 110 kV and Северная 110 kV
  EXPECT_EQ(as_int(main_nodes->at(0, "ny")), 2);
  EXPECT_EQ(as_int(main_nodes->at(0, "na")), 7);
  EXPECT_EQ(as_int(main_nodes->at(0, "npa")), 1);
  EXPECT_EQ(as_int(main_nodes->at(0, "sel")), 1);
  EXPECT_EQ(as_text(main_nodes->at(0, "dname")), "ПС 110 кВ Южная");
  EXPECT_EQ(as_text(main_nodes->at(1, "dname")), "северная");
  const auto& areas = model.area.writes.at(0).first;
  EXPECT_EQ(as_text(areas.at(0, "name")),
            "Томская область: Узлы с максимальным ТКЗ на каждом напряжении объекта (для проверки по ТКЗ на шинах)");
  EXPECT_EQ(as_int(areas.at(1, "na")), 8);
  EXPECT_EQ(as_text(areas.at(1, "name")), "Томская область: Прочие узлы объектов");
  // Transit nodes of .rst lines are not merged and carry no load group on their branches outside.
  const DataTable* branch_groups = written(model.vetv_table, "nga");
  ASSERT_NE(branch_groups, nullptr);
  EXPECT_FALSE(by_branch(*branch_groups, "nga").contains({1, 5}));
}

TEST_F(Recognition, NoMainNodeStillWritesGroupsAndTheDisplayArea) {
  FakeModel model("rst");
  fill_model(model, {{1, "", 110}, {2, "", 10}}, {{1, 2, 1}});
  grid::Structure structure;
  RecognizeRst recognizer(model, "", {});
  recognizer.recognize(structure);
  recognizer.set_cluster_rm();
  EXPECT_EQ(model.ngroup.writes.size(), 1u);
  EXPECT_EQ(model.area2.writes.size(), 1u);
  EXPECT_TRUE(model.area.writes.empty());
}

}  // namespace
}  // namespace velto::graph
