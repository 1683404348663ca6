// Combination records: names and row columns of every role set, the double-repair numbers shared by
// two repaired elements, the role map's text form and the elements named by scheme tags.

#include <gtest/gtest.h>

#include "contingency_fixture.h"
#include "core/error/error.h"
#include "domain/with_disable/comb_val.h"
#include "domain/with_disable/manager_combination.h"
#include "support/error_of.h"

namespace velto::contingency::test {
namespace {

using K = KeyNameElementComb;
using velto::test::error_of;

// Keeps the order of the row, so comparing the result checks the position of the columns as well
// as their presence.
std::vector<std::string> columns(const InfoRow& row) {
  std::vector<std::string> out;
  for (const auto& [column, value] : row) out.push_back(column);
  return out;
}

Value field(const InfoRow& row, const std::string& column) {
  for (const auto& [c, value] : row)
    if (c == column) return value;
  // A missing column gives a marker text instead of a failure here, so the comparison in the test
  // reports it as a plain mismatch.
  return Value{std::string("<нет>")};
}

class Records : public SmallModel {
 protected:
  void SetUp() override {
    SmallModel::SetUp();
    build();
    // A number other than the first shows that the comb_id column is taken from the counter. The
    // model is built beforehand because the element names are read from it.
    CounterID::set_id("comb_id", 4);
  }
};

TEST_F(Records, NamesAndRowsOfTheSixRoleSets) {
  struct Case {
    const char* type;
    std::vector<K> roles;
    const char* name;
    const char* name_short;
    std::vector<std::string> role_columns;
    const char* control;
    int need_build;
  };
  const std::vector<Case> cases = {
      {"НР", {}, "Нормальная схема сети.", "Нормальная схема сети.", {}, "ДДТН", 1},
      {"О", {K::DISABLE}, "АО ВЛ 1-2 (ПА-1).", "АО ВЛ 1-2.", {"АО", "Ключ откл."}, "АДТН", 1},
      {"Р", {K::REPAIR}, "Ремонт ВЛ 1-2 (ПА-1).", "Ремонт ВЛ 1-2.", {"Ремонт", "Ключ рем.1"}, "ДДТН", 1},
      {"РО",
       {K::DISABLE, K::REPAIR},
       "АО ВЛ 1-2 (ПА-1) в схеме ремонта ВЛ 2-3.",
       "АО ВЛ 1-2 в схеме ремонта ВЛ 2-3.",
       {"АО", "Ключ откл.", "Ремонт", "Ключ рем.1"},
       "АДТН",
       0},
      {"РР",
       {K::REPAIR, K::REPAIR2},
       "Ремонт ВЛ 1-2 (ПА-1) и ВЛ 2-3.",
       "Ремонт ВЛ 1-2 и ВЛ 2-3.",
       {"Ремонт", "Ключ рем.1", "Ремонт 2", "Ключ рем.2"},
       "ДДТН",
       0},
      {"РРО",
       {K::DISABLE, K::REPAIR, K::REPAIR2},
       "АО ВЛ 1-2 (ПА-1) в схеме ремонта ВЛ 2-3 и ВЛ 3-4.",
       "АО ВЛ 1-2 в схеме ремонта ВЛ 2-3 и ВЛ 3-4.",
       {"АО", "Ключ откл.", "Ремонт", "Ключ рем.1", "Ремонт 2", "Ключ рем.2"},
       "АДТН",
       0},
  };
  const char* keys[] = {"1,2", "2,3", "3,4"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RoleElements elements;
    for (std::size_t n = 0; n < c.roles.size(); ++n) {
      auto element = branch(keys[n], static_cast<std::int64_t>(n));
      // Only the first element gets scheme info, so the cases show that it appears in brackets in
      // the full name and is left out of the short one.
      if (n == 0) element->set_scheme_info("ПА-1");
      elements.emplace_back(c.roles[n], element);
    }
    ManagerCombination comb(c.type, std::move(elements));
    // This call gets the model, from which key "1,2" becomes "ВЛ 1-2"; the names and the row are
    // read after it.
    comb.init_for_start_go_action(*model_);
    EXPECT_EQ(comb.commutator().names().name, c.name);
    EXPECT_EQ(comb.commutator().names().name_short, c.name_short);

    std::vector<std::string> expected = {"rm_id",        "Контроль ДТН",     "Кол. откл. эл.", "Тип СРС",
                                         "Наименование СРС без()", "Наименование СРС", "Нужно строить", "comb_id"};
    // Eight common columns come first, then a name and a key column for each role: "РО" has 8 + 4
    // = 12. This is why the first element is found at positions 8 and 9 below.
    expected.insert(expected.end(), c.role_columns.begin(), c.role_columns.end());
    const InfoRow& row = comb.get_all_info_srs();
    EXPECT_EQ(columns(row), expected);
    EXPECT_EQ(field(row, "rm_id"), Value{std::int64_t{7}});
    EXPECT_EQ(field(row, "comb_id"), Value{std::int64_t{4}});
    EXPECT_EQ(field(row, "Контроль ДТН"), Value{std::string(c.control)});
    EXPECT_EQ(field(row, "Кол. откл. эл."), Value{std::int64_t(c.roles.size())});
    EXPECT_EQ(field(row, "Тип СРС"), Value{std::string(c.type)});
    EXPECT_EQ(field(row, "Нужно строить"), Value{std::int64_t{c.need_build}});
    // The normal scheme has no role columns, so positions 8 and 9 do not exist in its row.
    if (!c.roles.empty()) {
      // The first element's name column carries its scheme info, its key column the short key.
      EXPECT_EQ(row[8].second, Value{std::string("ВЛ 1-2 (ПА-1)")});
      EXPECT_EQ(row[9].second, Value{std::string("1,2")});
    }
  }
}

TEST_F(Records, NormalSchemeIsEmpty) {
  ManagerCombination comb("НР");
  EXPECT_EQ(comb.size(), 0u);
  // With no elements the branch-only test holds trivially, so callers cannot take true to mean
  // that a branch is present.
  EXPECT_TRUE(comb.commutator().only_vetv());
  EXPECT_FALSE(comb.commutator().exist_scheme());
  EXPECT_TRUE(comb.commutator().gen_elements().empty());
}

TEST_F(Records, RoleSetWithoutNameFormatIsRefused) {
  EXPECT_FALSE(has_name_format({K::REPAIR2}));
  EXPECT_FALSE(has_name_format({K::REPAIR2, K::DISABLE}));
  // The order of the roles does not matter, only the set: a second repair needs a first one beside
  // it. The constructor refuses an unsupported set at once, before any name is asked for.
  EXPECT_TRUE(has_name_format({K::REPAIR2, K::REPAIR, K::DISABLE}));
  EXPECT_THROW(ManagerCommutator({{K::REPAIR2, branch("1,2", 0)}}), KeyError);
}

TEST_F(Records, SharedDoubleRepairNumbers) {
  struct Case {
    std::vector<std::string> first, second;
    SchemeList expected_work;
    std::vector<std::string> current_first;
  };
  // The working list is what both double-repair lists share: {1, 2} and {2, 3} leave {2}. With {1}
  // and {3} nothing is shared, the working list is unset and the first element falls back to its
  // ordinary repair scheme, 10.
  const Case cases[] = {
      {{"1", "2"}, {"2", "3"}, std::vector<std::string>{"2"}, {"2"}},
      {{"1"}, {"3"}, std::nullopt, {"10"}},
  };
  for (const Case& c : cases) {
    auto a = branch("1,2", 0, {}, std::vector<std::string>{"10"}, c.first);
    auto b = branch("2,3", 1, {}, std::vector<std::string>{"20"}, c.second);
    RoleElements comb{{K::REPAIR, a}, {K::REPAIR2, b}};
    // The order matters here: init_current_scheme chooses by the role stored on the element and by
    // the shared list, so both have to be set before it runs.
    for (const auto& [role, element] : comb) element->key_name_element_comb = role;
    CombVal::set_double_repair_scheme(comb);
    a->init_current_scheme();
    b->init_current_scheme();
    EXPECT_EQ(a->double_repair_scheme_work, c.expected_work);
    EXPECT_EQ(b->double_repair_scheme_work, c.expected_work);
    EXPECT_EQ(a->current_scheme(), c.current_first);
  }
  // A single repair clears a working list left over from an earlier combination.
  auto a = branch("1,2", 0, {}, {}, std::vector<std::string>{"1"});
  a->double_repair_scheme_work = std::vector<std::string>{"1"};
  CombVal::set_double_repair_scheme({{K::REPAIR, a}});
  EXPECT_FALSE(a->double_repair_scheme_work);
}

TEST_F(Records, CurrentSchemeByRole) {
  auto a = branch("1,2", 0, std::vector<std::string>{"1"}, std::vector<std::string>{"2"});
  // Without a role there is no scheme to choose, and the call fails with the table and key of the
  // element instead of guessing.
  EXPECT_NE(error_of<AssertionError>([&] { a->init_current_scheme(); }).find("key_name_element_comb is None. vetv: 1,2"),
            std::string::npos);
  a->key_name_element_comb = K::DISABLE;
  a->init_current_scheme();
  EXPECT_EQ(a->current_scheme(), std::vector<std::string>{"1"});
  // No shared double-repair list is set, so the second repair role also takes the repair scheme,
  // 2.
  a->key_name_element_comb = K::REPAIR2;
  a->init_current_scheme();
  EXPECT_EQ(a->current_scheme(), std::vector<std::string>{"2"});
}

TEST_F(Records, CommutatorTextIndexAndFlags) {
  auto a = branch("1,2", 0);
  auto n = node(2, 1, 220, true);
  n->set_current_scheme(std::vector<std::string>{"3"});
  // The repaired node is put first on purpose. The text form keeps this order, while access by
  // number follows the sorted roles, so roles[0] is the branch although it was added second.
  ManagerCombination comb("РО", RoleElements{{K::REPAIR, n}, {K::DISABLE, a}});
  comb.init_for_start_go_action(*model_);
  const ManagerCommutator& roles = comb.commutator();
  EXPECT_EQ(comb.to_string(), "РО: Ремонт ПС Б 220 [2]; АО ВЛ 1-2 [1,2];");
  EXPECT_EQ(&roles[0], a.get());  // the sorted roles: АО first
  EXPECT_EQ(&roles[1], n.get());
  EXPECT_EQ(&roles[K::REPAIR], n.get());
  // Two elements allow the numbers 0 and 1; the next one throws.
  EXPECT_THROW(roles[2], IndexError);
  EXPECT_FALSE(roles.only_vetv());
  EXPECT_TRUE(roles.exist_scheme());
  EXPECT_TRUE(roles.is_disable_scheme());
  EXPECT_FALSE(roles.is_double_repair_scheme());
  // Element order, not role order, in the row columns.
  EXPECT_EQ(comb.get_all_info_srs()[8].first, "Ремонт");
}

TEST_F(Records, ElementsNamedByTags) {
  // This tag text is not a key, so it serves as both name and key, there is no table, and
  // set_dname leaves the name as it is.
  ElementCombinationsFromNameRM named(K::REPAIR, "ВЛ 110 кВ А-Б");
  EXPECT_EQ(named.dname(), "ВЛ 110 кВ А-Б");
  EXPECT_EQ(named.s_key(), std::optional<std::string>("ВЛ 110 кВ А-Б"));
  EXPECT_FALSE(named.table());
  named.set_dname(*model_);
  EXPECT_EQ(named.dname(), "ВЛ 110 кВ А-Б");

  // A tag that reads as a branch key is resolved: "2,3" selects ip=2 and iq=3, with the absent
  // third part taken as np=0. set_dname then takes the name from the model, but the text form
  // remains the key.
  ElementCombinationsFromNameRM keyed(K::DISABLE, "2,3");
  EXPECT_EQ(keyed.table(), std::optional<std::string>("vetv"));
  EXPECT_EQ(keyed.selection(), "ip=2&iq=3&np=0");
  EXPECT_FALSE(keyed.index());
  keyed.set_dname(*model_);
  EXPECT_EQ(keyed.dname(), "ВЛ 2-3");
  EXPECT_EQ(keyed.to_string(), "2,3");
  keyed.key_name_element_comb = K::DISABLE;
  // Even with a role set, an element named by a tag ends up with no scheme.
  keyed.init_current_scheme();
  EXPECT_FALSE(keyed.current_scheme());
}

TEST(RecordSchemes, SchemeText) {
  EXPECT_FALSE(scheme_from_text(""));
  // Only the comma separates numbers; the dot belongs to the number, so "2.1" stays one entry.
  // Empty text gives no list at all rather than an empty one.
  EXPECT_EQ(scheme_from_text("1,2.1"), (std::vector<std::string>{"1", "2.1"}));
}

}  // namespace
}  // namespace velto::contingency::test
