// Load modes 0-3, for bulk array writes and for file loads, on keyed and keyless tables.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>

#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/files/standin_document.h"
#include "engine/store/table_stamps.h"
#include "support/engine_network.h"
#include "support/temp_dir.h"

namespace velto::engine {
namespace {

using I = std::int64_t;

Rows column_rows(ITable& table, const std::string& columns) {
  table.set_sel("");
  return table.write_safe_array(columns);
}

TEST(ArrayModes, OnAKeyedTable) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  const Rows input = {{I{2}, 99.0}, {I{77}, 1.0}};

  EXPECT_EQ(node->read_safe_array(LoadMode::Update, "ny,pn", input), 1);
  EXPECT_EQ(node->size(), 6);
  EXPECT_EQ(node->cols()->item("pn")->z(1), Value{99.0});
  EXPECT_EQ(node->cols()->item("name")->z(1), Value{std::string("Узел 2")});  // other columns kept

  EXPECT_EQ(node->read_safe_array(LoadMode::Join, "ny,pn", {{I{2}, 5.0}, {I{77}, 1.0}}), 1);
  EXPECT_EQ(node->size(), 7);
  EXPECT_EQ(node->cols()->item("pn")->z(1), Value{99.0});  // existing key left alone
  EXPECT_EQ(node->cols()->item("ny")->z(6), Value{I{77}});

  EXPECT_EQ(node->read_safe_array(LoadMode::Merge, "ny,pn", {{I{77}, 3.0}, {I{78}, 4.0}, {I{78}, 5.0}}), 3);
  EXPECT_EQ(node->size(), 8);
  EXPECT_EQ(column_rows(*node, "ny,pn").back(), (Row{I{78}, 5.0}));  // an appended key is matched later on
  EXPECT_EQ(node->cols()->item("pn")->z(6), Value{3.0});

  EXPECT_EQ(node->read_safe_array(LoadMode::Load, "ny,name", {{I{1}, std::string("А")}}), 1);
  EXPECT_EQ(column_rows(*node, "ny,name,pn"), (Rows{{I{1}, std::string("А"), 0.0}}));
}

TEST(ArrayModes, MatchTheFirstRowOfAKeyAndAllKeyFields) {
  auto ws = test::make_network();
  auto vetv = ws->tables().item("vetv");
  vetv->dup_row(0);  // two rows with key 1,2,0
  EXPECT_EQ(vetv->read_safe_array(LoadMode::Update, "ip,iq,np,sta", {{I{1}, I{2}, I{0}, I{1}}, {I{1}, I{2}, I{5}, I{1}}}), 1);
  EXPECT_EQ(column_rows(*vetv, "sta")[0], (Row{I{1}}));
  EXPECT_EQ(column_rows(*vetv, "sta")[1], (Row{I{0}}));
  // Text keys written as numbers still match numeric keys.
  EXPECT_EQ(vetv->read_safe_array(LoadMode::Update, "ip,iq,np,name", {{std::string("2"), 3.0, I{0}, std::string("Т")}}), 1);
  EXPECT_EQ(vetv->cols()->item("name")->z(3), Value{std::string("Т")});
}

// Restoring saved states updates the same rows by key again and again: what is kept between such
// updates must follow every change of the keys, and cells already holding their value stay unwritten.
TEST(ArrayModes, RepeatedUpdatesFollowTheKeysAndLeaveEqualCellsUnwritten) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  const std::string_view tables[] = {"node"};
  const Rows saved = column_rows(*node, "ny,pn");

  const TableStamps unchanged(ws->store(), tables);
  EXPECT_EQ(node->read_safe_array(LoadMode::Update, "ny,pn", saved), 6);
  EXPECT_EQ(TableStamps(ws->store(), tables), unchanged) << "values equal to the table's are not written";

  node->cols()->item("ny")->set_z(1, Value{I{200}});
  EXPECT_EQ(node->read_safe_array(LoadMode::Update, "ny,pn", {{I{200}, 7.0}, {I{2}, 8.0}}), 1);
  EXPECT_EQ(column_rows(*node, "ny,pn")[1], (Row{I{200}, 7.0})) << "a renumbered node is found by its new number";

  Rows reversed(saved.rbegin(), saved.rend());
  reversed.back() = {I{200}, 9.0};  // in place of node 1, listed first in the table
  EXPECT_EQ(node->read_safe_array(LoadMode::Update, "ny,pn", reversed), 5);
  EXPECT_EQ(column_rows(*node, "ny,pn")[1], (Row{I{200}, 9.0})) << "rows out of the table's order";

  node->dup_row(2);  // two rows of one number: the first of them is updated
  const I twin = std::get<I>(saved[2][0]);
  EXPECT_EQ(node->read_safe_array(LoadMode::Update, "ny,pn", {{twin, 11.0}, {twin, 12.0}}), 2);
  EXPECT_EQ(column_rows(*node, "ny,pn")[2], (Row{twin, 12.0}));
  EXPECT_EQ(column_rows(*node, "ny,pn")[3], (Row{twin, saved[2][1]}));
}

// Rows in the table's own order are written column by column: a column takes a new stamp only when one
// of its cells differs (a real bit for bit, so -0 over 0 is written), and rows past the given ones stay.
TEST(ArrayModes, UpdateInTheTablesOrderWritesOnlyTheColumnsThatDiffer) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  const Table& table = ws->store().table("node");
  const auto stamp_of = [&](const char* column) {
    const int at = table.find(column);
    return TableStamps(table, std::span<const int>(&at, 1));
  };
  Rows rows = column_rows(*node, "ny,pn,qn");
  rows.pop_back();  // the last node is not given
  const Row last = column_rows(*node, "ny,pn,qn").back();
  rows[1][1] = Value{42.0};
  const TableStamps ny = stamp_of("ny"), pn = stamp_of("pn"), qn = stamp_of("qn");

  EXPECT_EQ(node->read_safe_array(LoadMode::Update, "ny,pn,qn", rows), 5);
  EXPECT_EQ(node->cols()->item("pn")->z(1), Value{42.0});
  EXPECT_EQ(column_rows(*node, "ny,pn,qn").back(), last);
  EXPECT_EQ(stamp_of("ny"), ny);
  EXPECT_EQ(stamp_of("qn"), qn);
  EXPECT_FALSE(stamp_of("pn") == pn);

  auto fresh = test::make_network();
  auto other = fresh->tables().item("node");
  Rows signed_zero = column_rows(*other, "ny,qn");
  ASSERT_EQ(signed_zero[0][1], Value{0.0});
  signed_zero[0][1] = Value{-0.0};
  EXPECT_EQ(other->read_safe_array(LoadMode::Update, "ny,qn", signed_zero), 6);
  EXPECT_TRUE(std::signbit(std::get<double>(other->cols()->item("qn")->z(0))));
}

// A restore of the same saved rows after a change ends as the first restore after that change does,
// whatever the restore before the change left kept; also when the saved rows are handed over as rows
// that never change, known again by their address.
TEST(ArrayModes, RepeatedRestoreOfTheSameRowsPutsBackWhatAnyChangeWrote) {
  struct Case {
    const char* change;
    std::function<void(ITable&)> apply;
  };
  const std::vector<Case> cases{
      {"a value written", [](ITable& t) { t.cols()->item("pn")->set_z(1, Value{5.0}); }},
      {"values of the selection", [](ITable& t) { t.set_sel("ny>2"); t.cols()->item("qn")->calc(Value{3.0}); }},
      {"a key renumbered", [](ITable& t) { t.cols()->item("ny")->set_z(1, Value{I{200}}); }},
      {"a row duplicated and changed", [](ITable& t) { t.dup_row(0); t.cols()->item("pn")->set_z(0, Value{4.0}); }},
      {"another column", [](ITable& t) { t.cols()->item("name")->set_z(2, Value{std::string("Н")}); }},
      {"nothing", [](ITable&) {}},
  };
  for (const bool kept : {false, true}) {
    const auto restore = [kept](ITable& table, const std::shared_ptr<const Rows>& rows) {
      return kept ? table.read_kept_array(LoadMode::Update, "ny,pn,qn", rows)
                  : table.read_safe_array(LoadMode::Update, "ny,pn,qn", *rows);
    };
    for (const Case& c : cases) {
      const std::string what = std::string(c.change) + (kept ? ", kept rows" : "");
      auto restored_before = test::make_network();
      auto first_restore = test::make_network();
      auto node = restored_before->tables().item("node");
      auto other = first_restore->tables().item("node");
      const auto saved = std::make_shared<const Rows>(column_rows(*node, "ny,pn,qn"));
      restore(*node, saved);
      c.apply(*node);
      c.apply(*other);
      EXPECT_EQ(restore(*node, saved), other->read_safe_array(LoadMode::Update, "ny,pn,qn", *saved)) << what;
      EXPECT_EQ(column_rows(*node, "ny,name,pn,qn"), column_rows(*other, "ny,name,pn,qn")) << what;
      // Other rows for the same columns are written as given.
      Rows changed = *saved;
      changed[0][1] = Value{8.0};
      restore(*node, std::make_shared<const Rows>(changed));
      other->read_safe_array(LoadMode::Update, "ny,pn,qn", changed);
      EXPECT_EQ(column_rows(*node, "ny,name,pn,qn"), column_rows(*other, "ny,name,pn,qn")) << what;
      // And the saved rows again after them.
      restore(*node, saved);
      other->read_safe_array(LoadMode::Update, "ny,pn,qn", *saved);
      EXPECT_EQ(column_rows(*node, "ny,name,pn,qn"), column_rows(*other, "ny,name,pn,qn")) << what;
    }
  }
}

TEST(ArrayModes, RefuseWhatCannotRunAndChangeNothing) {
  auto ws = test::make_network();
  auto node = ws->tables().item("node");
  EXPECT_THROW(node->read_safe_array(LoadMode::Update, "pn", {{1.0}}), RastrEngineError);
  EXPECT_THROW(node->read_safe_array(LoadMode::Update, "ny,pn", {{I{1}, std::string("x")}}), RastrEngineError);
  EXPECT_THROW(node->read_safe_array(LoadMode::Load, "ny,pn", {{I{1}}}), RastrEngineError);
  EXPECT_THROW(node->read_safe_array(LoadMode::Load, "ny,nope", {{I{1}, I{2}}}), RastrEngineError);
  EXPECT_THROW(node->read_safe_array(static_cast<LoadMode>(7), "ny", {{I{1}}}), RastrEngineError);
  EXPECT_EQ(node->size(), 6);
  EXPECT_EQ(node->cols()->item("pn")->z(0), Value{0.0});

  auto curve = ws->tables().item("graphikIT");  // no key
  EXPECT_EQ(curve->read_safe_array(LoadMode::Load, "Num,Tc,Idop", {{I{1}, 20.0, 100.0}}), 1);
  EXPECT_EQ(curve->read_safe_array(LoadMode::Join, "Num,Tc,Idop", {{I{1}, 20.0, 90.0}}), 1);
  EXPECT_EQ(curve->size(), 2);
  try {
    curve->read_safe_array(LoadMode::Update, "Num,Tc", {{I{1}, 25.0}});
    FAIL();
  } catch (const RastrEngineError& e) {
    EXPECT_EQ(std::string(e.what()), "Таблица graphikIT не имеет ключа: режим «обновить» для неё недоступен");
  }
  EXPECT_THROW(curve->read_safe_array(LoadMode::Merge, "Num,Tc", {{I{1}, 25.0}}), RastrEngineError);
  EXPECT_EQ(curve->size(), 2);
}

class FileModes : public ::testing::Test {
 protected:
  void SetUp() override {
    rg2_ = test::template_path("rg2");
    // The file: nodes 2 (changed) and 9 (new), curve points of curve 5.
    Workspace source(engine_calculations());
    source.new_file(rg2_);
    source.tables().item("node")->read_safe_array(LoadMode::Load, "ny,name,pn",
                                                   {{I{2}, std::string("Новый 2"), 7.0}, {I{9}, std::string("Узел 9"), 9.0}});
    file_ = text::path_text(dir_ / "in.rg2");
    source.save(file_, rg2_);
    source.tables().item("graphikIT")->read_safe_array(LoadMode::Load, "Num,Tc,Idop", {{I{5}, 10.0, 110.0}});
    with_curve_ = text::path_text(dir_ / "curve.rg2");
    source.save(with_curve_, rg2_);
  }
  Rows nodes(Workspace& ws) { return column_rows(*ws.tables().item("node"), "ny,name,pn"); }

  velto::test::TempDir dir_;
  std::string rg2_;
  std::string file_;
  std::string with_curve_;  // the same with rows in a keyless table
};

TEST_F(FileModes, LoadReplacesTheTemplatePartOnly) {
  auto ws = test::make_network();
  ws->load(LoadMode::Load, file_, rg2_);
  EXPECT_EQ(nodes(*ws), (Rows{{I{2}, std::string("Новый 2"), 7.0}, {I{9}, std::string("Узел 9"), 9.0}}));
  EXPECT_EQ(ws->tables().item("vetv")->size(), 0);        // in the template, not in the file's rows
  EXPECT_EQ(ws->tables().item("graph_node")->size(), 3);  // another template's table stays
  EXPECT_EQ(ws->tables().item("sechen")->size(), 3);
}

TEST_F(FileModes, UpdateMergeAndJoin) {
  {
    auto ws = test::make_network();
    ws->load(LoadMode::Update, file_, rg2_);
    const Rows rows = nodes(*ws);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], (Row{I{2}, std::string("Новый 2"), 7.0}));
    EXPECT_EQ(ws->tables().item("vetv")->size(), 7);
  }
  {
    auto ws = test::make_network();
    ws->load(LoadMode::Merge, file_, rg2_);
    const Rows rows = nodes(*ws);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (Row{I{2}, std::string("Новый 2"), 7.0}));
    EXPECT_EQ(rows[6], (Row{I{9}, std::string("Узел 9"), 9.0}));
  }
  {
    auto ws = test::make_network();
    // Join appends unknown keys and the rows of keyless tables.
    ws->load(LoadMode::Join, with_curve_, rg2_);
    const Rows rows = nodes(*ws);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1], (Row{I{2}, std::string("Узел 2"), 10.0}));
    EXPECT_EQ(ws->tables().item("graphikIT")->size(), 1);
  }
}

TEST_F(FileModes, AModeAKeylessTableCannotTakeLoadsNothing) {
  auto ws = test::make_network();
  ws->tables().item("node")->set_sel("ny=1");
  try {
    ws->load(LoadMode::Update, with_curve_, rg2_);
    FAIL();
  } catch (const RastrEngineError& e) {
    EXPECT_NE(std::string(e.what()).find("graphikIT"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ws->tables().item("node")->count(), 1);
  EXPECT_EQ(nodes(*ws)[1], (Row{I{2}, std::string("Узел 2"), 10.0}));
}

TEST(TemplateIsTheSchema, FileColumnsAreMappedByName) {
  velto::test::TempDir dir;
  const auto templ = dir / "t.rg2";
  velto::test::write_file(templ, R"({"format": "velto-engine", "version": 1, "kind": "template", "template": "t.rg2",
  "tables": [{"name": "items", "description": "", "key": "id", "template": "",
    "columns": [{"name": "id", "type": 0}, {"name": "value", "type": 1, "default": 2.5}, {"name": "label", "type": 2}],
    "rows": []}]})");
  const auto data = dir / "d.rg2";
  velto::test::write_file(data, R"({"format": "velto-engine", "version": 1, "kind": "rg2", "template": "t.rg2",
  "tables": [{"name": "items", "description": "", "key": "id", "template": "t.rg2",
     "columns": [{"name": "label", "type": 0}, {"name": "id", "type": 1}, {"name": "unknown", "type": 2}],
     "rows": [[12, 1.0, "x"], [13, 2.0, "y"]]},
    {"name": "ignored", "description": "", "key": "", "template": "", "columns": [], "rows": []}]})");
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, text::path_text(data), text::path_text(templ));
  EXPECT_EQ(ws.tables().find("ignored"), -1);
  auto items = ws.tables().item("items");
  EXPECT_EQ(items->template_name(), "t.rg2");
  EXPECT_EQ(items->cols()->count(), 3);
  EXPECT_EQ(items->write_safe_array("id,value,label"),
            (Rows{{I{1}, 2.5, std::string("12")}, {I{2}, 2.5, std::string("13")}}));
}

}  // namespace
}  // namespace velto::engine
