/*
 * Checks each violation kind on its own, without Breach: which rows of the regime it takes, what
 * it stores and how it words them. A kind is created, given a scheme type where the text depends
 * on it, and run with add() at a permissible level; after that exist, the violation table and the
 * text methods are read. The level picks the limits to search by, while type_srs shapes the text,
 * so the two are set separately. The last tests cover a kind whose table is absent and the
 * registry that makes kinds by name.
 */
#include "domain/with_disable/violations/violation_kinds.h"

#include <gtest/gtest.h>

#include "domain/with_disable/violations/violation_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/log_capture.h"

namespace velto::contingency::test {
namespace {

using Kinds = RegimeValuesModel;

// Cells come in row order, so one comparison checks the rows found, their order and their number.
std::vector<Value> column_values(const DataTable& table, const char* name) { return table.column(name).values(); }

// Loadings are taken against i_dop_r and i_dop_r_av, not i_dop. That is why Т-1, whose i_dop is 0,
// is still listed here: 110 of 90 A is 122 %, and 110 of 120 A is 92 %.
TEST_F(Kinds, CurrentsTakeEveryLoadedControlledBranchRoundedHalfToEven) {
  OverloadsI kind;
  kind.type_srs = "НР";
  kind.add(*model_, CalcNameDTN::DDTN);
  ASSERT_TRUE(kind.exist);
  const auto& table = *kind.violation;
  EXPECT_EQ(table.keys(), (std::vector<ColumnKey>{kNameControl, "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av",
                                                  "i_zag_av"}));
  // 2-4 carries nothing and 2-6 is not controlled; the transformers' 110 A are loaded too.
  EXPECT_EQ(column_values(table, "s_key"), (std::vector<Value>{Value{"1,2"}, Value{"1,4"}, Value{"1,5"}, Value{"4,5"}}));
  // Branch 4-5 has an empty dname, so its name is put together from its end nodes.
  EXPECT_EQ(column_values(table, kNameControl), (std::vector<Value>{Value{"ВЛ 1-2"}, Value{"ВЛ 1-4"}, Value{"Т-1"}, Value{"ПС Г - ПС Д"}}));
  // The calculated 100.4999… is over its limit and keeps the decimal that shows it (not 100); 101.4999… stays
  // a whole number, which hides nothing.
  EXPECT_EQ(column_values(table, "i_zag")[0], Value{100.5});
  // 406 of 400 A rounds to 101, which is still over 100, so no decimal is needed.
  EXPECT_EQ(column_values(table, "i_zag")[1], Value{101.0});
  EXPECT_EQ(kind.current_permissible_name(), "i_dop_r");
  // Takes the whole table, loaded rows and overloaded ones alike, whereas
  // get_violating_column_to_str below keeps only rows over their limit. Here all four are over, so
  // both name four.
  EXPECT_EQ(kind.get_column_violation_to_str("i_max"), "402.0; 406.0; 110.0; 110.0");
  EXPECT_EQ(kind.in_str().substr(0, std::string("Токовая нагрузка ВЛ 1-2 составляет 100.5 % (402 А) от ДДТН = 400 А").size()),
            "Токовая нагрузка ВЛ 1-2 составляет 100.5 % (402 А) от ДДТН = 400 А");
  EXPECT_NE(kind.in_str().find(", ВЛ 1-4 - 101 % (406 А) от ДДТН = 400 А"), std::string::npos) << kind.in_str();
  EXPECT_NE(kind.in_str().find(", Т-1 - 122 % (110 А) от ДДТН = 90 А, 92 % от АДТН = 120 А, ПС Г - ПС Д - "),
            std::string::npos)
      << kind.in_str();
  EXPECT_TRUE(kind.has_violation());
  EXPECT_EQ(kind.get_violating_column_to_str(kNameControl), "ВЛ 1-2; ВЛ 1-4; Т-1; ПС Г - ПС Д");
  // The found rows are marked.
  const auto sel = tables().item("vetv")->cols()->item("sel");
  EXPECT_TRUE(as_bool(sel->z(0)));
  EXPECT_FALSE(as_bool(sel->z(2)));
}

// The limit is s_nom scaled by the ratio of permissible to base current. For transformer 4-5, 40 ·
// 90 / 100 gives Sддн = 36 MVA and 40 · 120 / 100 gives Sадн = 48 MVA. The flow is √(30² + 40²) =
// 50 MVA, hence 138.9 % and 104.2 %. A zero base current would make the limit infinite, so those
// cells are left empty.
TEST_F(Kinds, PowerOfTransformersWithoutInfiniteLimits) {
  OverloadsS kind;
  kind.type_srs = "О";
  kind.add(*model_, CalcNameDTN::ADTN);
  ASSERT_TRUE(kind.exist);
  const auto& table = *kind.violation;
  EXPECT_EQ(table.keys(),
            (std::vector<ColumnKey>{kNameControl, "s_key", "s_nom", "s_ddn", "s_adn", "s", "s_zag", "s_zag_av"}));
  // Only the two transformers; the lines have ktr and s_nom of 0.
  ASSERT_EQ(table.row_count(), 2u);
  // Т-1 has a base current of 0 for ДДТН: no Sддн and no loading against it.
  EXPECT_TRUE(is_empty(table.at(0, "s_ddn")));
  EXPECT_TRUE(is_empty(table.at(0, "s_zag")));
  EXPECT_EQ(table.at(0, "s_adn"), Value{48.0});
  EXPECT_EQ(table.at(0, "s"), Value{50.0});
  EXPECT_EQ(table.at(0, "s_zag_av"), Value{104.2});
  EXPECT_EQ(table.at(1, "s_ddn"), Value{36.0});
  EXPECT_EQ(table.at(1, "s_zag"), Value{138.9});
  // With type О the text names Sадн alone, so the empty Sддн of Т-1 never reaches it. The stored
  // 104.2 is shown as 104, which still reads as an overload.
  EXPECT_EQ(kind.in_str(),
            "Нагрузка по мощности Т-1 составляет 104 % (50 МВА) от Sадн = 48 МВА, ПС Г - ПС Д - 104 % (50 МВА) от Sадн = 48 "
            "МВА.");
}

TEST_F(Kinds, VoltagesSkipSwitchedOffNodesAndZeroLimits) {
  LowVoltages low;
  low.add(*model_, CalcNameDTN::DDTN);
  ASSERT_TRUE(low.exist);
  EXPECT_EQ(low.violation->keys(),
            (std::vector<ColumnKey>{kNameControl, "s_key", "vras", "umin", "umin_av", "otv_min", "otv_min_av"}));
  // Nodes 2 and 7 only: node 3 is switched off with a voltage of 0, and node 6 at 150 kV is not
  // controlled.
  EXPECT_EQ(column_values(*low.violation, "s_key"), (std::vector<Value>{Value{std::int64_t{2}}, Value{std::int64_t{7}}}));
  // Halves go to the even neighbour and stay floating values.
  EXPECT_EQ(column_values(*low.violation, "vras"), (std::vector<Value>{Value{190.0}, Value{192.0}}));
  EXPECT_EQ(low.in_str(), "Напряжение ПС Б составляет 190 кВ при МДН 193 кВ, АДН 180 кВ, ПС Ж - 192 кВ при МДН 193 кВ, АДН 180 кВ.");
  LowVoltages emergency;
  emergency.add(*model_, CalcNameDTN::ADTN);
  // At the emergency level the limit is 180 kV, and both 190.5 and 191.5 kV are above it.
  EXPECT_FALSE(emergency.exist);

  HighVoltages high;
  high.type_srs = "НР";
  high.add(*model_, CalcNameDTN::DDTN);
  ASSERT_TRUE(high.exist);
  // Node 5 has the same 256 kV as node 4, but its limit of 0 means no limit rather than one that
  // any voltage exceeds.
  EXPECT_EQ(column_values(*high.violation, "s_key"), (std::vector<Value>{Value{std::int64_t{4}}}));
  EXPECT_EQ(high.in_str(), "Напряжение ПС Г составляет 256 кВ при наибольшем рабочем 252 кВ.");
  EXPECT_EQ(high.current_permissible_name(), "umax");
}

TEST_F(Kinds, SectionsAboveTheirLimitKeepTheDecimalsOfTheBreach) {
  OverloadsSection kind;
  // A section has the single limit pmax, so the breach is found at the emergency level too.
  kind.add(*model_, CalcNameDTN::ADTN);
  ASSERT_TRUE(kind.exist);
  const auto& table = *kind.violation;
  EXPECT_EQ(table.keys(), (std::vector<ColumnKey>{kNameControl, "s_key", "psech", "pmax", "dP"}));
  ASSERT_EQ(table.row_count(), 1u);  // equal flow and limit is no violation; section 3 is not controlled
  // 120.4 over 119.6: whole numbers would store 120 at 120, a flow at its limit.
  EXPECT_EQ(table.at(0, "psech"), Value{120.0});
  EXPECT_EQ(table.at(0, "pmax"), Value{119.6});
  // dP agrees with the stored pair, 120 - 119.6 = 0.4, and not with the model's own flow, where
  // 120.4 - 119.6 is 0.8.
  EXPECT_EQ(table.at(0, "dP"), Value{0.4});
  EXPECT_EQ(kind.in_str(), "Загрузка сечения Сечение 1 составляет 120 МВт при МДП 119.6 МВт.");
}

// A kind over a table the model lacks.
class AbsentTableKind final : public FormattedViolation {
 public:
  // Borrows the name of a real kind; only the table name is one that the model does not have.
  AbsentTableKind() : FormattedViolation({"HIGH_I", "absent_table", {"s_key"}, {}, "1", "1", "", ""}) {}

 protected:
  // With no table there are no rows, so neither text is needed.
  std::string format_row(const RowView&) const override { return {}; }
  std::string get_violation_title() const override { return {}; }
};

// Each situation searches with kinds of its own: the model's missing table is warned of once, not per situation.
TEST_F(Kinds, MissingTableIsWarnedOnceAndNotFound) {
  velto::test::LogCapture log;
  for (int situation = 0; situation < 3; ++situation) {
    // A new object each time, so the memory of having warned cannot live in the kind itself.
    AbsentTableKind kind;
    kind.add(*model_);
    EXPECT_FALSE(kind.exist);
  }
  const std::string said = "Таблица absent_table для проверки нарушений режима не найдена";
  EXPECT_TRUE(log.contains(said, "warning"));
  const std::string text = log.text();
  // The first and the last occurrence coincide only if there is exactly one; the check above rules
  // out that both searches found nothing.
  EXPECT_EQ(text.find(said), text.rfind(said)) << text;
}

TEST(ViolationRegistry, SearchOrderAndLookupByName) {
  std::vector<std::string> names;
  // The name is read from the object made, not from the registry key, so the order is checked on
  // the kinds themselves.
  for (const auto& [name, make] : set_class_violation()) names.push_back(make()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION"}));
  EXPECT_EQ(make_violation("LOW_U")->name, "LOW_U");
  // The not-modelled regime is not searched for in a table, so the registry has no maker for it;
  // callers get a null pointer for such a name and have to check for it.
  EXPECT_EQ(make_violation("NOT_MODELED"), nullptr);
}

}  // namespace
}  // namespace velto::contingency::test
