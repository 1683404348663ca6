// The standard rules (situation types by regime code, workbook combinations, network construction,
// control levels) and the role assignments of one element set under tags, low-voltage nodes and
// schemes marked "-".

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "contingency_fixture.h"
#include "core/error/error.h"
#include "core/fs/yaml_node.h"
#include "domain/with_disable/gen_sub_combination.h"
#include "domain/with_disable/gost.h"
#include "domain/with_disable/manager_combination.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "vocabulary/constants/type_srs_checkbox.h"

namespace velto::contingency::test {
namespace {

using K = KeyNameElementComb;
using velto::test::error_of;

// The assignments of a generator as "role element-key; ..." lines.
std::vector<std::string> assignments(const std::string& mark, std::vector<ElementPtr> elements,
                                     const std::string& type) {
  std::vector<std::string> out;
  // The mark picks the factory, here "calc" or "static", and the elements are moved into the
  // generator it returns. The generator hands each assignment it accepts to the callback, so the
  // lines keep the order of generation and a skipped assignment leaves no line.
  auto generator = gen_sub_comb_class().at(mark)(std::move(elements));
  generator->gen_sub_comb(type, [&](std::unique_ptr<ManagerCommutator> comb) {
    std::string line;
    // Roles print in the order of the elements passed in, not in a fixed role order, which is why
    // both "АО ...; Ремонт ..." and "Ремонт ...; АО ..." appear in the expected lists. An element
    // without a key prints an empty one.
    for (const auto& [role, element] : comb->gen_role_elements())
      line += std::string(enum_value(role)) + " " + element->s_key().value_or("") + "; ";
    out.push_back(line);
  });
  return out;
}

// With each box set, the panel restricts nothing, so the types that come out depend on the model
// name alone.
yaml::Node all_boxes() {
  yaml::Node panel = yaml::Node::mapping();
  for (const auto name : enum_names<KeyTypeSRSCheckbox>()) panel.set(name, true);
  return panel;
}

TEST(Gost, TypesByRegimeCode) {
  struct Case {
    const char* file;
    std::vector<std::string> types;
  };
  // A name without a season gives the three types of at most one element. The winter maximum adds
  // "РО", and the summer minimum adds the double repairs as well.
  const Case cases[] = {
      {"Схема 2027.rg2", {"НР", "О", "Р"}},
      {"Зимний максимум 2025 (tср).rg2", {"НР", "О", "Р", "РО"}},
      {"Летний минимум 2026.rg2", {"НР", "О", "Р", "РО", "РР", "РРО"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const rastr::RastrModelGOST rm(velto::text::to_path(c.file), true);
    EXPECT_EQ(Gost::gen_type_srs(rm, all_boxes()), c.types);
  }
  // Only the set boxes count; "РО" of the other regime kind does not.
  const rastr::RastrModelGOST winter(velto::text::to_path("Зимний максимум 2025 (tср).rg2"), true);
  // REPAIR yields "Р". REPAIR_DISABLE_GD is set but yields nothing for this winter model, and
  // DISABLE is present with the value false, which must count the same as a missing box.
  yaml::Node panel = yaml::Node::mapping();
  panel.set("REPAIR", true);
  panel.set("REPAIR_DISABLE_GD", true);
  panel.set("DISABLE", false);
  EXPECT_EQ(Gost::gen_type_srs(winter, panel), std::vector<std::string>{"Р"});
}

TEST(Gost, NeedBuildAndWorkbookCheck) {
  const rastr::RastrModelGOST winter(velto::text::to_path("Зимний минимум 2025.rg2"), true);  // code 2
  const rastr::RastrModelGOST summer(velto::text::to_path("Летний минимум 2026.rg2"), true);  // code 7
  // The second argument is the number of switched elements. The last number that still gives 1 is
  // one for the winter model and two for the summer model.
  EXPECT_EQ(Gost::need_build(winter, 0), 1);
  EXPECT_EQ(Gost::need_build(winter, 1), 1);
  EXPECT_EQ(Gost::need_build(winter, 2), 0);
  EXPECT_EQ(Gost::need_build(summer, 2), 1);
  EXPECT_EQ(Gost::need_build(summer, 3), 0);

  // The counters are registered by name before the first combination is constructed, since the row
  // of a combination carries rm_id and comb_id.
  CounterID::init({"rm_id", "comb_id", "action_id"});
  auto element = [](const char* key) {
    // The same text fills both key fields and the index is 0 throughout, so these combinations
    // differ only in type, roles and keys.
    return std::make_shared<ElementCombinations>(ElementCombinations::Fields{"vetv", key, key, 0});
  };
  const ManagerCombination double_repair("РР", RoleElements{{K::REPAIR, element("1,2")}, {K::REPAIR2, element("2,3")}});
  const ManagerCombination repair_disable("РО", RoleElements{{K::DISABLE, element("1,2")}, {K::REPAIR, element("2,3")}});
  const ManagerCombination three("РРО", RoleElements{{K::DISABLE, element("1,2")},
                                                      {K::REPAIR, element("2,3")},
                                                      {K::REPAIR2, element("3,4")}});
  // This check is not the element count of need_build: in winter "РО" passes with two elements,
  // though need_build gives 0 for two, while "РР" with the same number is refused. Summer takes
  // both "РР" and "РРО".
  EXPECT_FALSE(Gost::check_combination(winter, double_repair));
  EXPECT_TRUE(Gost::check_combination(winter, repair_disable));
  EXPECT_FALSE(Gost::check_combination(winter, three));
  EXPECT_TRUE(Gost::check_combination(summer, double_repair));
  EXPECT_TRUE(Gost::check_combination(summer, three));
}

TEST(Gost, LevelsOfTheTypes) {
  // A type that contains a disabled element is held to "АДТН"; the normal scheme and the pure
  // repairs are held to "ДДТН".
  const std::pair<const char*, const char*> cases[] = {{"НР", "ДДТН"}, {"О", "АДТН"},  {"Р", "ДДТН"},
                                                       {"РО", "АДТН"}, {"РР", "ДДТН"}, {"РРО", "АДТН"}};
  for (const auto& [type, limit] : cases) {
    const LevelControl level = LevelControlByTypeSRS::get_level(type);
    EXPECT_EQ(enum_value(level.i), limit) << type;
    // The string_view makes this a comparison of text; comparing the const char* directly would
    // compare addresses.
    EXPECT_EQ(level.u, std::string_view(limit) == "АДТН" ? CalcNameDN::ADN : CalcNameDN::DDN) << type;
  }
  EXPECT_EQ(LevelControlByTypeSRS::get_level("РО").text(), "Аварийно-допустимые значения");
  // An unknown type must throw rather than fall back to a default level, and the message lists the
  // accepted types in their standard order.
  EXPECT_EQ(error_of<ValueError>([] { LevelControlByTypeSRS::get_level("ОО"); }),
            "Некорректный type_srs: ОО. Допустимые значения: НР, О, Р, РО, РР, РРО");
}

// Unlike the Records fixture, these tests never call build(): they work on element records alone.
class Assignments : public SmallModel {
 protected:
  void SetUp() override { SmallModel::SetUp(); }
};

TEST_F(Assignments, RepairDisableInCalcAndStatic) {
  // Without extra schemes both assignments switch the same elements with the same (no) actions.
  EXPECT_EQ(assignments("calc", {branch("1,2", 0), branch("2,3", 1)}, "РО"),
            std::vector<std::string>{"АО 1,2; Ремонт 2,3; "});
  EXPECT_EQ(assignments("static", {branch("1,2", 0), branch("2,3", 1)}, "РО"),
            (std::vector<std::string>{"АО 1,2; Ремонт 2,3; ", "Ремонт 1,2; АО 2,3; "}));
  // Different actions make the second one count in calc too.
  auto a = branch("1,2", 0, std::vector<std::string>{"1"});
  // Only the first element has a disable scheme. Disabling it runs action 1, while the mirrored
  // assignment runs none, so the two are not interchangeable.
  auto b = branch("2,3", 1);
  EXPECT_EQ(assignments("calc", {a, b}, "РО").size(), 2u);
  // The same actions in another order count once.
  auto c = branch("1,2", 0, std::vector<std::string>{"2", "1"}, std::vector<std::string>{"1"});
  // With c disabled and d repaired the actions are 2, 1 and 3; with the roles swapped they are 1,
  // 3 and 2. Both make the set 1, 2, 3, so "calc" keeps one assignment.
  auto d = branch("2,3", 1, std::vector<std::string>{"3", "2"}, std::vector<std::string>{"3"});
  EXPECT_EQ(assignments("calc", {c, d}, "РО").size(), 1u);
}

TEST_F(Assignments, DoubleRepairDisableOrder) {
  // The disabled role moves from the first element to the last while the repairs fill the
  // remaining places in order. Swapping two repairs is not a new assignment, so three elements
  // give three lines, not six, and "РР" gives one.
  EXPECT_EQ(assignments("static", {branch("A", 0), branch("B", 1), branch("C", 2)}, "РРО"),
            (std::vector<std::string>{"АО A; Ремонт B; Ремонт 2 C; ", "Ремонт A; АО B; Ремонт 2 C; ",
                                      "Ремонт A; Ремонт 2 B; АО C; "}));
  EXPECT_EQ(assignments("static", {branch("A", 0), branch("B", 1)}, "РР"),
            std::vector<std::string>{"Ремонт A; Ремонт 2 B; "});
  EXPECT_EQ(assignments("static", {branch("A", 0)}, "Р"), std::vector<std::string>{"Ремонт A; "});
  EXPECT_EQ(assignments("static", {branch("A", 0)}, "О"), std::vector<std::string>{"АО A; "});
}

TEST_F(Assignments, LowVoltageNodes) {
  // The last argument is the flag that lets a low-voltage node take part in a combination as the
  // repaired element. With it the 220 kV node is never the disabled one, without it the pair
  // yields nothing, and the 330 kV node needs no flag to take both roles.
  const auto with_flag = node(2, 1, 220, true);
  const auto without_flag = node(3, 2, 220, false);
  const auto high = node(4, 3, 330, false);
  EXPECT_EQ(assignments("static", {with_flag, branch("1,2", 0)}, "РО"),
            std::vector<std::string>{"Ремонт 2; АО 1,2; "});
  EXPECT_TRUE(assignments("static", {without_flag, branch("1,2", 0)}, "РО").empty());
  EXPECT_EQ(assignments("static", {high, branch("1,2", 0)}, "РО").size(), 2u);
  // A single element of any voltage passes.
  EXPECT_EQ(assignments("static", {without_flag}, "О").size(), 1u);
}

TEST_F(Assignments, SchemesMarkedDash) {
  struct Case {
    SchemeList disable, repair, double_repair;
    const char* type;
    std::vector<std::string> expected;
    const char* log;
  };
  // The spaces are deliberate: the mark has to be recognised after trimming.
  const std::vector<std::string> dash{" - "};
  const Case cases[] = {
      {dash, {}, {}, "РО", {"Ремонт X; АО 2,3; "},
       "Комбинация пропущена: элемент vetv: X имеет disable_scheme=\"-\", но назначен как отключаемый"},
      {{}, dash, {}, "РО", {"АО X; Ремонт 2,3; "},
       "Комбинация пропущена: элемент vetv: X имеет repair_scheme=\"-\", но назначен как ремонтируемый"},
      {{}, {}, dash, "РР", {},
       "Комбинация пропущена: элемент vetv: X имеет double_repair_scheme=\"-\", но назначен как ремонтируемый в "
       "двойном ремонте"},
      {{}, dash, dash, "РР", {}, "double_repair_scheme=\"-\""},
  };
  // A dash forbids one role, not the element: in "РО" the mirrored assignment survives. "РР" has a
  // single assignment, so a dash in double_repair_scheme leaves nothing. When repair_scheme is
  // marked too, the message still names double_repair_scheme.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A new capture for each case keeps a message of an earlier case from satisfying this one.
    velto::test::LogCapture log;
    auto x = branch("X", 0, c.disable, c.repair, c.double_repair);
    EXPECT_EQ(assignments("static", {x, branch("2,3", 1)}, c.type), c.expected);
    EXPECT_TRUE(log.contains(c.log, "info")) << log.text();
  }
}

TEST_F(Assignments, ElementsOfSchemeTags) {
  const auto tag = [](K role) { return std::make_shared<ElementCombinationsFromNameRM>(role, "ВЛ Т"); };
  struct Case {
    K tag_role;
    const char* type;
    std::vector<std::string> expected;
    const char* log;
  };
  // A tag fixes the role of its element. A repair tag drops the assignment that would disable it,
  // a D tag drops the one that would repair it, and "РР" has no place for a D element at all.
  const Case cases[] = {
      {K::REPAIR, "РО", {"Ремонт ВЛ Т; АО 2,3; "},
       "В комбинации есть элемент с тегом R или R2, который не может быть отключаемым. Пропуск комбинации "
       "[ВЛ Т, vetv: 2,3]"},
      {K::DISABLE, "РО", {"АО ВЛ Т; Ремонт 2,3; "},
       "В комбинации есть элемент с тегом D, который не может быть отключаемым. Пропуск комбинации"},
      {K::DISABLE, "РР", {},
       "В комбинации есть элемент с тегом D, который не может быть ремонтируемым. Пропуск комбинации"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    velto::test::LogCapture log;
    auto element = tag(c.tag_role);
    EXPECT_EQ(assignments("static", {element, branch("2,3", 1)}, c.type), c.expected);
    // A role conflict with a tag is logged as an error, whereas a scheme marked "-" is only logged
    // as info.
    EXPECT_TRUE(log.contains(c.log, "error")) << log.text();
    EXPECT_FALSE(element->current_scheme());
  }
  // A tag element with a "-" scheme would pass: tags are not checked against schemes.
}

}  // namespace
}  // namespace velto::contingency::test
