// Which rows of the current and power tables are violations: those tables list every loaded
// controlled element, and only a loading above 100 % of the permissible value of the situation's
// level is one.

#include "domain/with_disable/violations/violation_row.h"

#include <gtest/gtest.h>

#include "core/table/data_table.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::contingency {
namespace {

constexpr auto DDTN = CalcNameDTN::DDTN;
constexpr auto ADTN = CalcNameDTN::ADTN;

// The level picks which of the two loadings is compared with 100, and the comparison is strict.
// With ADTN, loadings of 130 and 95 give no violation because 95 is the one read; with DDTN, 101
// and 81 give one because 101 is.
TEST(ViolationRow, OnlyALoadingAboveThePermissibleValueOfTheLevel) {
  struct Case {
    KeysBreach kind;
    CalcNameDTN level;
    // An empty optional is a loading that could not be given. The other loading does not stand in
    // for it: HIGH_I at DDTN with no long-term value and 120 for the emergency one is expected to
    // be no violation.
    std::optional<double> ddtn, adtn;
    bool violation;
  };
  for (const Case& c : std::vector<Case>{
           {KeysBreach::HIGH_I, DDTN, 21, 17, false},
           {KeysBreach::HIGH_I, DDTN, 105, 84, true},
           {KeysBreach::HIGH_I, DDTN, 100, 80, false},  // at its limit, not over it
           {KeysBreach::HIGH_I, DDTN, 101, 81, true},
           // After a disturbance the emergency value decides, whatever the long-term loading.
           {KeysBreach::HIGH_I, ADTN, 130, 95, false},
           {KeysBreach::HIGH_I, ADTN, 90, 104, true},
           {KeysBreach::HIGH_I, DDTN, std::nullopt, 120, false},
           {KeysBreach::HIGH_S, DDTN, 138.9, 104.2, true},
           {KeysBreach::HIGH_S, ADTN, 99.9, 83.3, false},
           {KeysBreach::HIGH_S, ADTN, std::nullopt, 104.2, true},  // no Sддн: judged by Sадн alone
           {KeysBreach::HIGH_S, DDTN, std::nullopt, 104.2, false},
           // The other kinds are searched over their limits: every row found is a violation.
           {KeysBreach::LOW_U, DDTN, std::nullopt, std::nullopt, true},
           {KeysBreach::HIGH_SECTION, ADTN, std::nullopt, std::nullopt, true},
           {KeysBreach::NOT_MODELED, DDTN, std::nullopt, std::nullopt, true},
       })
    EXPECT_EQ(is_violation_row(c.kind, c.level, c.ddtn, c.adtn), c.violation)
        << enum_name(c.kind) << " " << enum_value(c.level) << " " << c.ddtn.value_or(-1) << " " << c.adtn.value_or(-1);
}

// The same rule is reached in two other ways: from a filled meta struct, whose type gives the
// kind, and from a row of a found table, where the kind comes as a name and the loadings are read
// by column name. Both must pick the field that belongs to the level.
TEST(ViolationRow, StoredAndFoundRowsReadTheirOwnLoadings) {
  HighIMeta current;
  // The two fields lie on opposite sides of 100, so a mix-up of i_zag and i_zag_av would turn both
  // expectations round.
  current.i_zag = 21, current.i_zag_av = 105;
  EXPECT_FALSE(is_violation_row(current, DDTN));
  EXPECT_TRUE(is_violation_row(current, ADTN));
  HighSMeta power;
  // s_zag_av is left at its default, and the row must then not count as a violation at ADTN,
  // though s_zag is 104.2.
  power.s_zag = 104.2;
  EXPECT_TRUE(is_violation_row(power, DDTN));
  EXPECT_FALSE(is_violation_row(power, ADTN));
  // No field is filled here: for a low voltage the kind alone makes the row a violation.
  EXPECT_TRUE(is_violation_row(LowUMeta{}, DDTN));

  // Row 1 is over at DDTN with 105 but not at ADTN, where 84 is read; row 0 is below 100 in both
  // columns.
  const DataTable found = DataTable::from_rows({"s_key", "i_zag", "i_zag_av"},
                                               {{Value{"1,2"}, Value{21.0}, Value{17.0}}, {Value{"1,4"}, Value{105.0}, Value{84.0}}});
  EXPECT_FALSE(is_violation_row("HIGH_I", RowView(found, 0), DDTN));
  EXPECT_TRUE(is_violation_row("HIGH_I", RowView(found, 1), DDTN));
  EXPECT_FALSE(is_violation_row("HIGH_I", RowView(found, 1), ADTN));
  // Value{} is an empty cell. At DDTN it reads as no loading and gives false, without falling back
  // to the 104.2 beside it, which counts at ADTN.
  const DataTable transformers = DataTable::from_rows({"s_key", "s_zag", "s_zag_av"}, {{Value{"1,5"}, Value{}, Value{104.2}}});
  EXPECT_FALSE(is_violation_row("HIGH_S", RowView(transformers, 0), DDTN));
  EXPECT_TRUE(is_violation_row("HIGH_S", RowView(transformers, 0), ADTN));
}

// The count over a found table gives what the row test gives row by row, empty loadings included.
TEST(ViolationRow, CountOfAFoundTableAgreesWithTheRowTest) {
  // Two rows count at each level, but not the same two. DDTN takes 105 and the integer 130,
  // leaving out the empty cell and the exact 100; ADTN takes 120 and 101, leaving out 17, 84 and
  // the integer 99. The integer row shows that a cell need not hold a double to be compared.
  const DataTable currents = DataTable::from_rows(
      {"s_key", "i_zag", "i_zag_av"}, {{Value{"1,2"}, Value{21.0}, Value{17.0}},
                                       {Value{"1,4"}, Value{105.0}, Value{84.0}},
                                       {Value{"1,5"}, Value{}, Value{120.0}},
                                       {Value{"1,6"}, Value{100.0}, Value{101.0}},
                                       {Value{"1,7"}, Value{std::int64_t{130}}, Value{std::int64_t{99}}}});
  // Each level finds one row, and a different one: 138.9 at DDTN and 104.2 at ADTN. The empty cell
  // of the other row adds nothing.
  const DataTable powers = DataTable::from_rows({"s_key", "s_zag", "s_zag_av"},
                                                {{Value{"1,5"}, Value{}, Value{104.2}}, {Value{"1,8"}, Value{138.9}, Value{}}});
  // There is no loading column at all, yet both rows count under LOW_U, since that kind is not
  // judged by loading.
  const DataTable voltages = DataTable::from_rows({"s_key", "vras"}, {{Value{"1"}, Value{98.0}}, {Value{"2"}, Value{97.0}}});
  struct Case {
    const char* kind;
    const DataTable* table;
    CalcNameDTN level;
    std::size_t count;
  };
  // The last case asks for HIGH_S in a table that has only the i_ columns. A missing column must
  // act like empty loadings and give 0, not an error.
  for (const Case& c : std::vector<Case>{{"HIGH_I", &currents, DDTN, 2},
                                         {"HIGH_I", &currents, ADTN, 2},
                                         {"HIGH_S", &powers, DDTN, 1},
                                         {"HIGH_S", &powers, ADTN, 1},
                                         {"LOW_U", &voltages, DDTN, 2},
                                         {"HIGH_S", &currents, DDTN, 0}}) {
    std::size_t by_rows = 0;
    for (const auto& row : *c.table) by_rows += is_violation_row(c.kind, row, c.level) ? 1 : 0;
    // Both results are compared with the written number and not just with each other, so a mistake
    // shared by the two paths still shows.
    EXPECT_EQ(violation_row_count(c.kind, *c.table, c.level), c.count) << c.kind << " " << enum_value(c.level);
    EXPECT_EQ(by_rows, c.count) << c.kind << " " << enum_value(c.level);
  }
}

// Of the types listed, those containing О are judged by the emergency value and the rest by the
// long-term one. A situation without a type falls to DDTN.
TEST(ViolationRow, LevelOfTheTypeOfSituation) {
  for (const char* type : {"НР", "Р", "РР"}) EXPECT_EQ(level_for_type_srs(type), DDTN) << type;
  for (const char* type : {"О", "РО", "РРО"}) EXPECT_EQ(level_for_type_srs(type), ADTN) << type;
  EXPECT_EQ(level_for_type_srs(std::nullopt), DDTN);
}

}  // namespace
}  // namespace velto::contingency
