// The gathering of the tables of controlled elements over the hand network: constant rows, column
// order, situation blocks and the guarded permissible powers.

#include <gtest/gtest.h>

#include <cmath>

#include "domain/calc/tables_cd/fill/fill_table_i.h"
#include "domain/calc/tables_cd/fill/fill_table_s.h"
#include "domain/calc/tables_cd/fill/fill_table_section.h"
#include "domain/calc/tables_cd/fill/fill_table_u.h"
#include "domain/calc/tables_cd/fill/fill_tables_registry.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto {
namespace {

using I = std::int64_t;

// The tests build gathering objects over a small network and check the tables they fill. The
// constructor of such an object selects elements and writes the constant rows; add_data then
// appends a block of rows for one situation, and take_rows_to_store hands over what has gathered.
// Changes to the network are made before the object is built, since names and limits are read at
// that point. The setting for ДДТН loadings is global, so the fixture switches it off for each
// test and restores it afterwards.
class FillTables : public contingency::test::HandNetwork {
 protected:
  void SetUp() override {
    HandNetwork::SetUp();
    saved_ = USER.calc.show_ddtn_for_disable_types;
    USER.calc.show_ddtn_for_disable_types = false;
    // The two parallel lines form a group.
    rm_->tb->operator()("vetv").set_array("ip,iq,np,groupid", {{I{1}, I{2}, I{0}, I{7}}, {I{1}, I{2}, I{1}, I{7}}});
    rm_->dt.save_date_tables();
  }
  void TearDown() override {
    USER.calc.show_ddtn_for_disable_types = saved_;
    HandNetwork::TearDown();
  }

  // Returns the keys as text in column order, so a comparison checks both the selection and the
  // sorting.
  static std::vector<std::string> column_texts(const DataTable& table) {
    std::vector<std::string> out;
    for (const ColumnKey& key : table.keys()) out.push_back(key.name());
    return out;
  }
  // Level 0 is the situation type, 1 its name, 2 its number and 3 the parameter.
  static std::vector<std::string> labels(const DataTable& table, std::size_t level) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < table.row_count(); ++r) out.push_back(as_text(table.labels().label(r, level)));
    return out;
  }
  // Finds a row by its parameter label. The same label comes back in each situation block, so
  // block picks the occurrence: 0 is the first, 1 the second. A missing label is reported as a
  // failure and gives an empty value, and the test runs on.
  static Value cell(const DataTable& table, const std::string& parameter, const ColumnKey& column,
                    std::size_t block = 0) {
    // Grows only on rows whose label matches, because && skips the increment on the others.
    std::size_t seen = 0;
    for (std::size_t r = 0; r < table.row_count(); ++r)
      if (as_text(table.labels().label(r, 3)) == parameter && seen++ == block) return table.at(r, column);
    ADD_FAILURE() << "нет строки " << parameter;
    return Value{};
  }
  void set_vetv(const std::string& columns, const Rows& rows) { rm_->tb->operator()("vetv").set_array(columns, rows); }

  bool saved_ = false;
};

TEST_F(FillTables, NodesAreOrderedByVoltageAndNameWithTheirLimits) {
  // An empty name makes node 3 fall back to a name built from its number.
  rm_->tb->operator()("node").set_array("ny,name", {{I{3}, Value{std::string()}}});
  rm_->dt.save_date_tables();
  FillTableU fill(*rm_);
  ASSERT_TRUE(fill);
  // A reference into the gathering object, so rows added later are seen through it without asking
  // again.
  const DataTable& data = *fill.data();
  // 110 kV first, by name: «ПС Речная» before «Система» before the unnamed node 3 («Узел 3»).
  EXPECT_EQ(column_texts(data), (std::vector<std::string>{"2", "1", "3", "4"}));
  EXPECT_EQ(data.labels().level_names(),
            (std::vector<std::string>{"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"}));
  EXPECT_EQ(labels(data, 3), (std::vector<std::string>{"Контролируемые элементы", "Uнаиб.раб., кВ",
                                                       "Uнаиб.раб.*1.1, кВ", "МДН, кВ", "АДН, кВ"}));
  // Constant rows belong to no situation and carry a dash as their type.
  EXPECT_EQ(labels(data, 0), (std::vector<std::string>(5, "-")));
  EXPECT_EQ(as_text(data.at(0, 2)), "Узел 3");
  EXPECT_DOUBLE_EQ(as_double(cell(data, "АДН, кВ", ColumnKey{Value{I{2}}})), 95.0);
  // Five constant rows are present, but they do not count as situations.
  EXPECT_FALSE(fill.has_situations());

  fill.add_data(*rm_, "251.1.1", "Нормальная схема сети.", "НР");
  EXPECT_TRUE(fill.has_situations());
  // A situation adds one row to the node table, 5 + 1 = 6, so its labels stand at index 5.
  ASSERT_EQ(data.row_count(), 6u);
  EXPECT_EQ(as_text(data.labels().label(5, 2)), "251.1.1");
  const double vras = as_double(cell(data, "U, кВ", ColumnKey{Value{I{1}}}));
  EXPECT_DOUBLE_EQ(vras, 115.0);
}

TEST_F(FillTables, BranchCurrentsKeepTheGroupAndDropTheLongTermLoadingOfOutages) {
  FillTableI fill(*rm_);
  ASSERT_TRUE(fill);
  const DataTable& data = *fill.data();
  // Transformers first, then lines by voltage and name.
  EXPECT_EQ(column_texts(data).front(), "2,4");
  EXPECT_EQ(labels(data, 3), (std::vector<std::string>{"Контролируемые элементы", "ДДТН, А", "АДТН, А", "groupid"}));
  // The key of the first parallel line leaves out its zero np, «1,2», while the second is «1,2,1».
  // Both keep group 7, and a line outside any group reads 0.
  EXPECT_EQ(as_int(cell(data, "groupid", ColumnKey("1,2"))), 7);
  EXPECT_EQ(as_int(cell(data, "groupid", ColumnKey("1,2,1"))), 7);
  EXPECT_EQ(as_int(cell(data, "groupid", ColumnKey("2,3"))), 0);
  EXPECT_EQ(as_text(cell(data, "Контролируемые элементы", ColumnKey("1,3"))), "Система - ПС Лесная");

  fill.add_data(*rm_, "251.1.1", "Нормальная схема сети.", "НР");
  fill.add_data(*rm_, "251.2.1", "АО ВЛ Лесная.", "О");
  // Four constant rows, three for the normal scheme and two for the outage make nine.
  EXPECT_EQ(data.row_count(), 4u + 3u + 2u);
  EXPECT_EQ(labels(data, 3).back(), "Iзагр. адтн,%");
  // Index 7 is the first row of the outage block and index 8 the last, so no ДДТН loading stands
  // between the current and the АДТН loading.
  EXPECT_EQ(labels(data, 3)[7], "Iрасч.,A");
  // With the default block this is the current of the normal scheme; the next check requires a
  // whole number.
  const double current = as_double(cell(data, "Iрасч.,A", ColumnKey("1,2")));
  EXPECT_EQ(current, std::round(current));
  EXPECT_GT(current, 0.0);

  // The same object is used on, which shows that the setting is read at each add_data and not when
  // the object is built. The new outage takes three rows, giving twelve.
  USER.calc.show_ddtn_for_disable_types = true;
  fill.add_data(*rm_, "251.3.1", "АО ВЛ Связь.", "О");
  EXPECT_EQ(data.row_count(), 4u + 3u + 2u + 3u);
}

TEST_F(FillTables, TransformerPowersAreMissingRatherThanInfinite) {
  // s_ddn and s_adn are compared only where the matching flag says that a value is present.
  struct Case {
    const char* what;
    Value i_dop, i_dop_r, i_dop_av, i_dop_r_av, s_nom;
    bool s_ddn_present, s_adn_present;
    double s_ddn, s_adn;
  };
  // A permissible power is the nominal power scaled by a ratio of currents. In the ordinary case
  // 10 × 120 / 100 = 12 and 10 × 150 / 200 = 7.5. A zero base current would mean division by zero,
  // so the cell stays empty, while a zero numerator gives a true 0.
  const std::vector<Case> cases{
      {"ordinary", Value{100.0}, Value{120.0}, Value{200.0}, Value{150.0}, Value{10.0}, true, true, 12.0, 7.5},
      {"zero base currents", Value{0.0}, Value{120.0}, Value{0.0}, Value{150.0}, Value{10.0}, false, false, 0, 0},
      {"zero permissible currents", Value{100.0}, Value{0.0}, Value{200.0}, Value{0.0}, Value{10.0}, true, true, 0, 0},
      {"zero nominal power", Value{100.0}, Value{120.0}, Value{200.0}, Value{150.0}, Value{0.0}, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written before the object is built, because the limits are worked out in its constructor.
    set_vetv("ip,iq,np,i_dop,i_dop_r,i_dop_av,i_dop_r_av,s_nom",
             {{I{2}, I{4}, I{0}, c.i_dop, c.i_dop_r, c.i_dop_av, c.i_dop_r_av, c.s_nom}});
    FillTableS fill(*rm_);
    ASSERT_TRUE(fill);
    const DataTable& data = *fill.data();
    EXPECT_EQ(column_texts(data), std::vector<std::string>{"2,4"});  // the lines are no transformers
    EXPECT_EQ(as_text(data.at(0, 0)), "ПС Речная - ПС Речная 10");  // no dname: its nodes
    const Value s_ddn = cell(data, "Sддн, МВА", "2,4");
    const Value s_adn = cell(data, "Sадн, МВА", "2,4");
    EXPECT_EQ(!is_empty(s_ddn), c.s_ddn_present);
    EXPECT_EQ(!is_empty(s_adn), c.s_adn_present);
    if (c.s_ddn_present) { EXPECT_DOUBLE_EQ(as_double(s_ddn), c.s_ddn); }
    if (c.s_adn_present) { EXPECT_DOUBLE_EQ(as_double(s_adn), c.s_adn); }

    fill.add_data(*rm_, "251.1.1", "Нормальная схема сети.", "НР");
    // Four constant rows and four rows of the normal scheme.
    ASSERT_EQ(labels(data, 3).size(), 8u);
    const double s = as_double(cell(data, "S, МВА", "2,4"));
    EXPECT_GT(s, 0.0);
    EXPECT_TRUE(is_text(cell(data, "P + JQ, МВт + JМвар", "2,4")));
    for (const char* percent : {"S, % от Sддн", "S, % от Sадн"}) {
      const Value loading = cell(data, percent, "2,4");
      // The literal is wrapped in std::string so that the texts are compared and not the pointers.
      const Value limit = cell(data, percent == std::string("S, % от Sддн") ? "Sддн, МВА" : "Sадн, МВА", "2,4");
      // A loading cannot be formed from a missing or a zero limit, and both must leave the cell
      // empty.
      if (is_empty(limit) || as_double(limit) == 0.0) {
        EXPECT_TRUE(is_empty(loading)) << percent;
      } else {
        // S is shown to one decimal, the loading is taken from the unrounded S.
        EXPECT_NEAR(as_double(loading), s / as_double(limit) * 100.0, 5.0 / as_double(limit) + 0.06) << percent;
      }
    }
  }
  // An outage block has three rows with the setting off.
  FillTableS fill(*rm_);
  // The network still has the zero nominal power of the last case; the number of rows does not
  // depend on it.
  fill.add_data(*rm_, "251.2.1", "АО ВЛ Лесная.", "О");
  EXPECT_EQ(fill.data()->row_count(), 4u + 3u);
}

TEST_F(FillTables, SectionsAndEmptySelections) {
  FillTableSection section(*rm_);
  ASSERT_TRUE(section);
  EXPECT_EQ(column_texts(*section.data()), std::vector<std::string>{"1"});
  EXPECT_EQ(as_text(section.data()->at(0, 0)), "Сечение Речная");
  EXPECT_DOUBLE_EQ(as_double(section.data()->at(1, 0)), 50.0);
  section.add_data(*rm_, "251.1.1", "Нормальная схема сети.", "НР");
  EXPECT_EQ(labels(*section.data(), 3).back(), "P, МВт");
  // Read after the situation was added; it has to exceed the 50 in row 1.
  EXPECT_GT(as_double(section.data()->at(2, 0)), 50.0);

  // A selection that finds nothing leaves an empty object whose calls do nothing.
  FillTableS none(*rm_, std::string("all_control&tip=1&ip=99"));
  // The object tests as false and has no table, so callers must check it before using data().
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.data());
  none.add_data(*rm_, "251.1.1", "Нормальная схема сети.", "НР");
  // add_data was called, yet no situation is recorded, since there are no elements to record it
  // for.
  EXPECT_FALSE(none.has_situations());
  EXPECT_EQ(none.setsel(), "all_control&tip=1&ip=99");
}

TEST_F(FillTables, RegistryOrderAndFlowTexts) {
  // The order is part of the check: it is neither alphabetical nor that of the tests above.
  EXPECT_EQ(FILL_TABLES_CD_FROM_RM().keys(), (std::vector<std::string>{"S", "U", "SECTION", "I"}));
  EXPECT_EQ(FILL_TABLES_CD_FROM_RM().at("U")(*rm_, std::nullopt)->tag(), "U");
  // A no-break space between thousands and a decimal comma are both accepted, so the text reads as
  // 1234.5.
  EXPECT_EQ(fill_table_s_flow(Value{std::string("1\u00A0234,5")}), 1234.5);
  EXPECT_EQ(fill_table_s_flow(Value{std::string(" -12 ")}), -12.0);
  EXPECT_EQ(fill_table_s_flow(Value{3.5}), 3.5);
  // Text without a number and an empty cell give no value, which keeps them apart from a real flow
  // of 0.
  EXPECT_FALSE(fill_table_s_flow(Value{std::string("нет")}));
  EXPECT_FALSE(fill_table_s_flow(Value{}));
}

// A large study's table is stored in batches: the constant rows go with the first, each later batch
// holds only the situations that came since, and the object keeps only its constant rows between.
TEST_F(FillTables, SituationRowsAreTakenForStorageInBatches) {
  FillTableU fill(*rm_);
  ASSERT_TRUE(fill);
  // Taken from the object before any situation, so the checks below do not depend on how many
  // constant rows there are.
  const std::size_t constant_rows = fill.data()->row_count();
  const std::size_t columns = fill.data()->column_count();
  EXPECT_EQ(fill.situation_cells(), 0u);
  fill.add_data(*rm_, "251.1.1", "Нормальная схема сети.", "НР");
  fill.add_data(*rm_, "251.2.1", "Откл. Л-1", "О");
  // Counts the cells of situation rows alone: two situations of one row each, times the number of
  // columns.
  EXPECT_EQ(fill.situation_cells(), 2 * columns);

  const DataTable first = fill.take_rows_to_store();
  EXPECT_EQ(first.row_count(), constant_rows + 2);
  // The constant rows lead the batch, so index constant_rows + 1 is the second situation.
  EXPECT_EQ(as_text(first.labels().label(constant_rows + 1, 2)), "251.2.1");
  EXPECT_EQ(fill.data()->row_count(), constant_rows);
  // The count starts again from zero after a batch is taken, but has_situations stays true, so an
  // object emptied for storage is not mistaken for one that gathered nothing.
  EXPECT_EQ(fill.situation_cells(), 0u);
  EXPECT_TRUE(fill.has_situations());

  fill.add_data(*rm_, "251.3.1", "Откл. Л-2", "О");
  const DataTable second = fill.take_rows_to_store();
  // The constant rows went with the first batch and are not repeated, so the new situation stands
  // at row 0.
  ASSERT_EQ(second.row_count(), 1u);
  EXPECT_EQ(as_text(second.labels().label(0, 2)), "251.3.1");
  // Equal keys in the same order let the batches be stored as parts of one table.
  EXPECT_EQ(second.keys(), first.keys());
}

}  // namespace
}  // namespace velto
