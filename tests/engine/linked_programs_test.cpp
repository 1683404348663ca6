// Selections and formulas are linked once per workspace and kept for later reads: a read after a
// change of the table must give what a workspace that never read before the change gives.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "support/engine_network.h"
#include "support/temp_dir.h"

namespace velto::engine {
namespace {

using I = std::int64_t;

// Replaces the formula of a column that already exists; the values the formula reads are left
// alone. The changes below use it to make a kept program out of date.
void set_formula(ITable& table, const std::string& column, const std::string& formula) {
  table.cols()->item(column)->set_prop(static_cast<int>(ColumnProp::Formula), Value{formula});
}

// Loadings in every branch: currents from the impedances, limits that differ between the levels.
std::unique_ptr<Workspace> loaded_network() {
  // Builds a new network at each call with the same values, which is what lets a warm and a cold
  // workspace be compared bit for bit.
  auto ws = test::make_network();
  for (const char* name : {"node", "vetv"}) ws->tables().item(name)->cols()->item("all_control")->calc(Value{I{1}});
  auto vetv = ws->tables().item("vetv");
  vetv->cols()->item("i_dop_r")->calc(Value{300.0});
  vetv->cols()->item("i_dop_r_av")->calc(Value{360.0});
  // A text given to calc is an expression worked out for the rows, while a number is a constant.
  // With r = 0.1 and x = 2 the current is 100 + 20 + 40 = 160, so branches of different impedance
  // get different loadings.
  vetv->cols()->item("ib")->calc(Value{std::string("r*1000+x*10+40")});
  // Must follow the line above, because it reads the ib just written: 160 gives 144. The
  // difference between ib and ie is what makes a formula switched to ie visible.
  vetv->cols()->item("ie")->calc(Value{std::string("ib*0.9")});
  return ws;
}

// Holds its own copies of the row numbers and column values, so a read taken before a change can
// still be compared after it.
struct LinkedRead {
  std::vector<std::uint32_t> rows;
  std::vector<ColumnValues> columns;
};

LinkedRead linked_read(Workspace& ws, const std::string& table, const std::string& columns,
                       const std::string& selection) {
  // One call that uses both kinds of linked program: the selection text picks the rows, and the
  // formulas of the requested columns give the values.
  const auto found = ws.tables().item(table)->selected_columns(columns, selection);
  // An empty result means the table did not answer by this route. Throwing fails the test instead
  // of letting two empty reads compare as equal.
  if (!found) throw std::runtime_error("no typed read");
  return {found->rows, found->columns};
}

// Bit for bit: what was read before the change must not stand in for what is there now.
::testing::AssertionResult same_reads(const LinkedRead& a, const LinkedRead& b) {
  if (a.rows != b.rows) return ::testing::AssertionFailure() << "rows differ";
  if (a.columns.size() != b.columns.size()) return ::testing::AssertionFailure() << "column counts differ";
  for (std::size_t c = 0; c < a.columns.size(); ++c) {
    const ColumnValues& x = a.columns[c];
    const ColumnValues& y = b.columns[c];
    // memcmp and not ==, because == calls NaN different from itself and 0.0 equal to -0.0. Empty
    // vectors are handled first, as their data() may be null.
    const bool same_reals = x.reals.size() == y.reals.size() &&
                            (x.reals.empty() || std::memcmp(x.reals.data(), y.reals.data(), x.reals.size() * sizeof(double)) == 0);
    if (x.type != y.type || x.ints != y.ints || !same_reals || x.texts != y.texts)
      return ::testing::AssertionFailure() << "column " << c << " differs";
  }
  return ::testing::AssertionSuccess();
}

// One case: a selection and columns to read, and a change that must alter the result of that read.
// The change runs on two workspaces, so it must depend on nothing but the workspace it is given.
struct TableChange {
  const char* what;
  const char* table;
  const char* selection;
  const char* columns;
  std::function<void(Workspace&)> change;
};

// Found by GoogleTest through its name, so a failing case is printed by its description and not as
// raw bytes.
void PrintTo(const TableChange& c, std::ostream* out) { *out << c.what; }

class LinkedProgramsAfterAChange : public ::testing::TestWithParam<TableChange> {};

// The warm workspace reads, changes and reads again; the cold one changes and then reads for the
// first time. The two last reads have to agree, whatever the warm one kept.
TEST_P(LinkedProgramsAfterAChange, ReadAsAWorkspaceThatNeverReadBefore) {
  const TableChange& c = GetParam();
  auto warm = loaded_network();
  const LinkedRead before = linked_read(*warm, c.table, c.columns, c.selection);
  // An empty read would agree with another empty read and prove nothing.
  ASSERT_FALSE(before.rows.empty());
  // The second read can be served from what the first one kept, so the change below meets programs
  // that have already been reused.
  ASSERT_TRUE(same_reads(linked_read(*warm, c.table, c.columns, c.selection), before));
  // Clears the selection of the table so that the change starts with none set.
  warm->tables().item(c.table)->set_sel("");
  c.change(*warm);
  const LinkedRead after = linked_read(*warm, c.table, c.columns, c.selection);

  auto cold = loaded_network();
  c.change(*cold);
  EXPECT_TRUE(same_reads(after, linked_read(*cold, c.table, c.columns, c.selection))) << c.what;
  // Guards the case itself: if the change did not alter the result, a stale program would pass the
  // comparison above.
  EXPECT_FALSE(same_reads(after, before)) << c.what << ": the change shows in nothing read";
  // And again, from what the read after the change kept.
  EXPECT_TRUE(same_reads(linked_read(*warm, c.table, c.columns, c.selection), after)) << c.what;
}

constexpr const char* kLoading = "all_control & i_zag > 0.100";
constexpr const char* kLoadingColumns = "s_key,i_max,i_zag,i_zag_av,i_dop_r";

INSTANTIATE_TEST_SUITE_P(
    Engine, LinkedProgramsAfterAChange,
    ::testing::Values(
        TableChange{"a formula the selection reads changed", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) { set_formula(*ws.tables().item("vetv"), "i_zag", "i_max/i_dop_r*50"); }},
        TableChange{"a formula read through another formula changed", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) { set_formula(*ws.tables().item("vetv"), "i_max", "ie"); }},
        TableChange{"a column added and a formula made to read it", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) {
                      auto vetv = ws.tables().item("vetv");
                      // The column has to exist before the formula that names it. The limit of 150
                      // replaces the 300 of i_dop_r, so the loading changes as well.
                      vetv->cols()->add("i_lim", ColumnType::Real)->calc(Value{150.0});
                      set_formula(*vetv, "i_zag", "i_max/i_lim*100");
                    }},
        TableChange{"a column renamed and a new one under the name a formula reads", "vetv", kLoading,
                    kLoadingColumns,
                    [](Workspace& ws) {
                      auto vetv = ws.tables().item("vetv");
                      // The old column lives on under another name with its 300, and a new column
                      // of 150 takes the name. A program still bound to the old column would go on
                      // giving the loading for 300.
                      vetv->cols()->item("i_dop_r")->set_prop(static_cast<int>(ColumnProp::Name), Value{std::string("i_dop_old")});
                      vetv->cols()->add("i_dop_r", ColumnType::Real)->calc(Value{150.0});
                    }},
        TableChange{"a column the selection reads renamed away and another renamed into its name", "node",
                    "all_control & vras<umin & !sta", "ny,vras,umin,otv_min",
                    [](Workspace& ws) {
                      auto cols = ws.tables().item("node")->cols();
                      // This rename must come first, since it frees the name that the next line
                      // gives to umax_av.
                      cols->item("umin")->set_prop(static_cast<int>(ColumnProp::Name), Value{std::string("umin_old")});
                      cols->item("umax_av")->set_prop(static_cast<int>(ColumnProp::Name), Value{std::string("umin")});
                    }},
        TableChange{"rows added", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) {
                      auto vetv = ws.tables().item("vetv");
                      vetv->add_row();
                      // The new row is the last one; the index is taken after add_row because the
                      // size has grown by then.
                      const long last = vetv->size() - 1;
                      auto cols = vetv->cols();
                      cols->item("ip")->set_z(last, Value{I{2}});
                      cols->item("iq")->set_z(last, Value{I{6}});
                      // Without the flag the selection would pass over the new row and the change
                      // would not show.
                      cols->item("all_control")->set_z(last, Value{I{1}});
                      cols->item("i_dop_r")->set_z(last, Value{300.0});
                      cols->item("ib")->set_z(last, Value{500.0});
                    }},
        TableChange{"rows removed", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) {
                      auto vetv = ws.tables().item("vetv");
                      // del_rows works on the current selection, so this limits the removal to the
                      // branches starting at node 1. The selection is cleared afterwards to leave
                      // none behind for the read.
                      vetv->set_sel("ip=1");
                      vetv->del_rows();
                      vetv->set_sel("");
                    }},
        TableChange{"values read by a formula changed", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) { ws.tables().item("vetv")->cols()->item("ib")->set_z(0, Value{900.0}); }},
        TableChange{"an integer flag the selection tests changed", "vetv", kLoading, kLoadingColumns,
                    [](Workspace& ws) { ws.tables().item("vetv")->cols()->item("all_control")->set_z(1, Value{I{0}}); }},
        TableChange{"an integer flag changed by a bulk write", "node", "all_control & vras<umin & !sta", "ny,vras,umin",
                    [](Workspace& ws) {
                      // Rows are matched by ny: node 3 gets sta = 1 and so fails the !sta of the
                      // selection, and node 1 gets sta = 0.
                      ws.tables().item("node")->read_safe_array(LoadMode::Update, "ny,sta", {{I{3}, I{1}}, {I{1}, I{0}}});
                      ws.tables().item("node")->cols()->item("vras")->set_z(0, Value{150.0});
                    }}));

// A table replaced by a load, under the same id or another, is read from its new columns.
TEST(LinkedPrograms, ATableLoadedAnewIsReadFromItsNewColumns) {
  velto::test::TempDir dir;
  const std::string rg2 = test::template_path("rg2");
  const std::string file = text::path_text(dir / "changed.rg2");
  {
    // The source lives in its own block, so it is gone before the file is loaded. Its constant ib
    // of 600 sets the file apart from the networks that load it.
    auto source = loaded_network();
    source->tables().item("vetv")->cols()->item("ib")->calc(Value{600.0});
    source->save(file, rg2);
  }
  for (const LoadMode mode : {LoadMode::Update, LoadMode::Load}) {
    auto warm = loaded_network();
    // Makes the warm workspace link its programs against the columns that the load is about to
    // replace.
    const LinkedRead before = linked_read(*warm, "vetv", kLoadingColumns, kLoading);
    warm->load(mode, file, rg2);
    const LinkedRead after = linked_read(*warm, "vetv", kLoadingColumns, kLoading);
    // Loads the same file in the same mode without having read before, so it shows what the file
    // itself gives.
    auto cold = loaded_network();
    cold->load(mode, file, rg2);
    EXPECT_TRUE(same_reads(after, linked_read(*cold, "vetv", kLoadingColumns, kLoading))) << static_cast<int>(mode);
    EXPECT_FALSE(same_reads(after, before)) << static_cast<int>(mode);
  }
}

// A text that does not link is not kept: it fails again, and links once the column it names exists.
TEST(LinkedPrograms, AFailedLinkIsNotKept) {
  auto ws = loaded_network();
  auto vetv = ws->tables().item("vetv");
  EXPECT_THROW(vetv->set_sel("margin > 1"), RastrEngineError);
  // Repeated on purpose: the second attempt must fail like the first and not find a half-made
  // program left by it.
  EXPECT_THROW(vetv->set_sel("margin > 1"), RastrEngineError);
  // One row gets a value above 1, so the same text that failed twice now has exactly one row to
  // find.
  vetv->cols()->add("margin", ColumnType::Real)->set_z(3, Value{2.0});
  vetv->set_sel("margin > 1");
  EXPECT_EQ(vetv->count(), 1);
  // Starting from -1 searches from the first row, and the hit at 3 shows that the selection reads
  // the new column.
  EXPECT_EQ(vetv->find_next_sel(-1), 3);
}

}  // namespace
}  // namespace velto::engine
