// Stamps of a table's state: every kind of write changes them, reads do not, and a copy put back
// stamps as the table it was taken from.

#include "engine/store/table_stamps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace velto::engine {
namespace {

// Compares TableStamps values taken before and after an operation on a small store, to tell writes
// from reads. The stamps cover two tables, yet the fixture creates only the first, so stamps are
// also taken and compared while a listed table is absent. Each test takes a stamp, acts on the
// store and takes another; equality means no change was seen.
constexpr std::string_view kTables[] = {"vetv", "Generator"};

struct Stamped : ::testing::Test {
  TableStore store;
  Table* vetv = nullptr;

  void SetUp() override {
    vetv = &store.add("vetv");
    store.add_column(*vetv, ColumnDef{.name = "x", .type = ColumnType::Real});
    store.add_column(*vetv, ColumnDef{.name = "sta", .type = ColumnType::Int});
    store.add_column(*vetv, ColumnDef{.name = "name", .type = ColumnType::Text});
    vetv->resize(3);
  }
  TableStamps stamps() const { return TableStamps(store, kTables); }
};

// Getting a writable view and storing through it counts as a write, and so does queuing a deferred
// fill that nobody has read yet. Changes to a definition, type or name count even though no cell
// is assigned.
TEST_F(Stamped, EveryKindOfWriteChangesTheStamps) {
  const std::pair<const char*, std::function<void(Table&)>> writes[] = {
      {"cell", [](Table& t) { t.set(0, 1, Value{2.0}); }},
      {"reals", [](Table& t) { t.column("x").reals()[0] = 1; }},
      {"ints", [](Table& t) { t.column("sta").ints()[0] = 1; }},
      {"texts", [](Table& t) { t.column("name").texts()[0] = "Л-1"; }},
      {"typed view", [](Table& t) { t.reals_mut("x")[2] = 4; }},
      {"numbers", [](Table& t) { t.set_numbers("sta", std::vector<double>{1, 0, 1}); }},
      {"overwrite", [](Table& t) { t.column("x").reals_to_overwrite()[1] = 3; }},
      {"deferred", [](Table& t) { t.column("x").defer_reals([](std::vector<double>& v) { v.assign(v.size(), 5); }); }},
      {"definition", [](Table& t) { t.column("x").def().formula = "sta*2"; }},
      {"type", [](Table& t) { t.change_column_type(1, ColumnType::Real); }},
      {"rename", [](Table& t) { t.rename_column(0, "r"); }},
      {"rows", [](Table& t) { t.resize(4); }},
      {"erase", [](Table& t) { t.erase_flagged({0, 1, 0}); }},
      {"duplicate", [](Table& t) { t.duplicate_row(0); }},
  };
  // Each case starts from a rebuilt store, so an earlier change of type, name or row count cannot
  // affect the next. SetUp also points vetv at the new table, which the write below uses.
  for (const auto& [what, write] : writes) {
    store.clear();
    SetUp();
    const TableStamps before = stamps();
    // Two stamps with no write between them must agree, otherwise the inequality after the write
    // would prove nothing.
    EXPECT_EQ(stamps(), before) << what;
    write(*vetv);
    EXPECT_NE(stamps(), before) << what;
  }
}

TEST_F(Stamped, ReadsKeepTheStamps) {
  // Queued before the first stamp because deferring is itself a change; only the running of the
  // fill is under test here.
  vetv->column("x").defer_reals([](std::vector<double>& v) { v.assign(v.size(), 5); });
  const TableStamps before = stamps();
  // The const reference keeps overload resolution on the read-only accessors.
  const Table& t = *vetv;
  EXPECT_EQ(t.column("x").reals()[0], 5);  // runs the deferred fill
  EXPECT_EQ(t.get(1, 0), Value{std::int64_t{0}});
  EXPECT_EQ(t.numbers("sta").size(), 3u);
  EXPECT_EQ(stamps(), before);
}

TEST_F(Stamped, TablesAndColumnsComingAndGoing) {
  const TableStamps before = stamps();
  // Each later comparison uses the stamp taken just before its own step, so an earlier difference
  // cannot hide a step that goes unnoticed.
  store.add("Generator");
  EXPECT_NE(stamps(), before) << "a table added";
  const TableStamps with_generators = stamps();
  store.add_column(store.table("Generator"), ColumnDef{.name = "x", .type = ColumnType::Real});
  EXPECT_NE(stamps(), with_generators) << "a column added";
  const TableStamps with_column = stamps();
  store.reset(store.find("Generator"));
  EXPECT_NE(stamps(), with_column) << "a table reset";
}

// A copy holds the values it was taken with: put back unchanged it stamps as then; a copy written
// apart, and the table written since, never stamp alike.
TEST_F(Stamped, CopiesPutBack) {
  const TableStamps at_copy = stamps();
  store.put(vetv->clone(true));
  EXPECT_EQ(stamps(), at_copy);

  // From here the table is looked up by name, since put has placed the clone in the store.
  auto copy = store.table("vetv").clone(true);
  store.table("vetv").set(1, 0, Value{std::int64_t{1}});
  // Both sides start equal and get one write to the same cell, 1 in the store and 2 in the copy.
  // Stamps that merely counted writes per table would come out the same for both.
  copy->set(1, 0, Value{std::int64_t{2}});
  const TableStamps written = stamps();
  store.put(std::move(copy));
  EXPECT_NE(stamps(), written);
  EXPECT_NE(stamps(), at_copy);
}

}  // namespace
}  // namespace velto::engine
