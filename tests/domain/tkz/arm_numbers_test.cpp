// Node numbers from the relay-protection workstation on copies of the sample .rst: computed numbers,
// numbers taken from a reference model, and the refused clashes.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/data/excel_write.h"
#include "domain/tkz/arm/arm_elements.h"
#include "domain/tkz/arm/arm_numbers.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::tkz {
namespace {

using velto::test::error_of;

// The tests below select renumbered nodes by the literal ny=916005272, so the exact number for
// "abc" is a fixed contract: a different derivation breaks them as well as this one.
TEST(ArmNumbers, DesignationRules) {
  EXPECT_EQ(string_to_unique_number("abc"), 916005272);
  // Surrounding spaces do not count, so a padded designation must give the same number as the bare
  // one.
  EXPECT_EQ(string_to_unique_number("  abc "), 916005272);
  const std::int64_t c4040 = string_to_unique_number("С4040");
  // Computed numbers lie in the half-open range from 900,000,000 to 1,000,000,000. The model tests
  // rely on this when they look for ny>=900000000 to see whether anything was renumbered.
  EXPECT_GE(c4040, 900'000'000);
  EXPECT_LT(c4040, 1'000'000'000);
  for (const char* whole : {"12", "-7", "+3", " 40 "}) EXPECT_FALSE(is_not_convertible_to_int(whole)) << whole;
  // An empty designation is "not convertible" here, yet nodes with an empty arm_num keep their
  // numbers in the renumbering test, so change_ny_arm has to treat empty text apart from letters.
  for (const char* other : {"", "  ", "С4040", "12a", "1.5"}) EXPECT_TRUE(is_not_convertible_to_int(other)) << other;
}

// Each test works on its own copy of the sample in a temporary directory, so key edits and saves
// stay away from the shared sample. The templates are a static member of RastrFile: SetUp fills
// them before the first load and TearDown resets them for whatever runs next in the process.
class ArmModel : public ::testing::Test {
 protected:
  void SetUp() override {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    path_ = rastr::test::copy_sample(dir_.path(), {".rst"});
    path_.replace_extension(".rst");
    rm_ = load(path_);
  }
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  // The sample's nodes carry workstation designations "РЗА-n"; the tests give their own.
  static std::unique_ptr<rastr::RastrModelTKZ> load(const std::filesystem::path& path) {
    auto rm = std::make_unique<rastr::RastrModelTKZ>(path);
    rm->fl.load();
    // The empty selection addresses all rows, so every designation is blanked in memory. The file
    // keeps its own designations until something saves the model.
    rm->tb->node().set_value_by_sel("", "arm_num", Value(std::string()));
    return rm;
  }
  // The renumbering reads the node table under its current selection: the test leaves all rows selected.
  static void set_arm(rastr::RastrModel& rm, int ny, const std::string& arm) {
    rm.tb->node().set_value_by_sel("ny=" + std::to_string(ny), "arm_num", Value(arm));
    // The result is dropped on purpose: the call is made for its side effect, widening the
    // selection from the single node written above back to all rows.
    rm.tb->node().get_array("ny", std::string());
  }
  static std::size_t count(rastr::RastrModel& rm, const std::string& table, const std::string& selection) {
    // One row comes back per match, so the size is the number of matches. The query also leaves
    // the table under the given selection, which is why tests widen the node selection again
    // between a count on nodes and the next change_ny_arm.
    return (*rm.tb)(table).get_array("sel", selection).size();
  }

  velto::test::TempDir dir_;
  std::filesystem::path path_;
  std::unique_ptr<rastr::RastrModelTKZ> rm_;
};

TEST_F(ArmModel, LetteredNodesGetComputedNumbersAndTheirBranchesFollow) {
  change_ny_arm(*rm_, "");  // no lettered node: nothing, the path not even looked at
  EXPECT_EQ(count(*rm_, "node", "ny>=900000000"), 0u);

  // Counted before the renumbering and compared with the counts under the new number afterwards.
  // The assertion below keeps the branch comparison from being zero against zero.
  const std::size_t branches = count(*rm_, "vetv", "ip=21|iq=21");
  const std::size_t generators = count(*rm_, "Generator", "Node=21");
  ASSERT_GT(branches, 0u);
  // Three cases at once: letters get a computed number, padded letters get the number of the
  // trimmed text, and the integer "12" leaves node 14 as it is.
  set_arm(*rm_, 21, "abc");
  set_arm(*rm_, 31, " С4040 ");
  set_arm(*rm_, 14, "12");
  rm_->tb->node().get_array("ny", std::string());
  // A path made of spaces means no reference model, so the numbers are computed.
  change_ny_arm(*rm_, "   ");
  EXPECT_EQ(count(*rm_, "node", "ny=916005272"), 1u);
  EXPECT_EQ(count(*rm_, "node", "ny=21"), 0u);
  EXPECT_EQ(count(*rm_, "node", "ny=14"), 1u) << "a numeric designation keeps its number";
  EXPECT_EQ(count(*rm_, "vetv", "ip=916005272|iq=916005272"), branches);
  EXPECT_EQ(count(*rm_, "Generator", "Node=916005272"), generators);
  const std::string c4040 = std::to_string(string_to_unique_number("С4040"));
  EXPECT_EQ(count(*rm_, "node", "ny=" + c4040), 1u);

  // Again: the same numbers.
  rm_->tb->node().get_array("ny", std::string());
  // The designations are still in place, so the same numbers are computed again and must not be
  // taken for clashes with the nodes that already hold them.
  change_ny_arm(*rm_, "");
  EXPECT_EQ(count(*rm_, "node", "ny=916005272"), 1u);
  EXPECT_EQ(count(*rm_, "node", "ny=" + c4040), 1u);
}

TEST_F(ArmModel, NumbersOfAReferenceModelAreTakenOverUnlessTheyClash) {
  // A lettered node has to be set first, because without one the path is not looked at. The find
  // result of 0 means the message begins with the expected words.
  EXPECT_EQ(error_of<Error>([&] { set_arm(*rm_, 31, "С4040"); change_ny_arm(*rm_, (dir_ / "нет.rst").string()); })
                .find("Не найден путь"),
            0u);

  // The reference: С4040 is node 5000 there.
  const auto reference_path = dir_ / "Справочная.rst";
  {
    // The inner scope destroys the reference model before its file is opened for the comparison.
    // Only the pair of designation С4040 and number 5000 differs from the sample as far as this
    // test needs.
    auto reference = load(path_);
    set_arm(*reference, 31, "С4040");
    reference->skey->edit_key("31", "5000", true);
    reference->fl.save(reference_path);
  }
  rm_ = load(path_);
  set_arm(*rm_, 31, "С4040");
  // The reference has no node designated "abc", so this one falls back to the computed number
  // while node 31 takes 5000.
  set_arm(*rm_, 21, "abc");
  const std::size_t branches = count(*rm_, "vetv", "ip=31|iq=31");
  rm_->tb->node().get_array("ny", std::string());
  change_ny_arm(*rm_, text::path_text(reference_path));
  EXPECT_EQ(count(*rm_, "node", "ny=5000"), 1u);
  EXPECT_EQ(count(*rm_, "vetv", "ip=5000|iq=5000"), branches);
  EXPECT_EQ(count(*rm_, "node", "ny=916005272"), 1u);
  rm_->tb->node().get_array("ny", std::string());
  change_ny_arm(*rm_, text::path_text(reference_path));  // a second run changes nothing
  EXPECT_EQ(count(*rm_, "node", "ny=5000"), 1u);

  // A reference number that another node of the model holds would merge two nodes.
  {
    // Nodes 14 and 31 swap numbers through the spare 5001: 31 becomes 5001, 14 becomes 31, 5001
    // becomes 14. Going straight from 31 to 14 would meet the node that still holds 14. In the
    // saved reference С4040 is therefore node 14.
    auto reference = load(path_);
    set_arm(*reference, 31, "С4040");
    reference->skey->edit_key("31", "5001", true);
    reference->skey->edit_key("14", "31", true);
    reference->skey->edit_key("5001", "14", true);
    reference->fl.save(reference_path);
  }
  rm_ = load(path_);
  set_arm(*rm_, 31, "С4040");
  // In the model under test 14 still belongs to another node, so the renumbering is refused and
  // the message names the number in conflict.
  EXPECT_EQ(error_of<ValueError>([&] { change_ny_arm(*rm_, text::path_text(reference_path)); }), "14 уже имеется в РМ");
}

}  // namespace
}  // namespace velto::tkz

namespace velto::tkz {
namespace {

TEST_F(ArmModel, AWorkstationExportAddsMissingBranchesAndReportsTheRest) {
  rm_ = std::make_unique<rastr::RastrModelTKZ>(path_);
  rm_->fl.load();  // keeps the sample's designations "РЗА-n"
  // Looks up a node's designation by number, so the sheet can name nodes the way the workstation
  // does. The node has to exist, since the first row is taken unchecked.
  const auto designation = [&](std::int64_t ny) {
    return as_text(rm_->tb->node().get_array("arm_num", "ny=" + std::to_string(ny))[0][0]);
  };
  // The column order matters: r, x and b are read below as items 3, 4 and 5.
  const Row line = rm_->tb->vetv().get_array("ip,iq,np,r,x,b", "ip=11&iq=12")[0];
  const std::size_t branches = rm_->tb->vetv().get_array("ip", std::string()).size();
  const double r = as_double(line[3]), x = as_double(line[4]);

  const auto v = [](auto value) { return Value{value}; };
  const auto t = [](const std::string& value) { return Value{value}; };
  // Five rows, five outcomes: 11-12 with the model's own r and x agrees; 13-15 is absent and gets
  // added; РЗА-999 is an unknown node; 11-12 again with x raised by 3 is a mismatch; the type 4
  // row from node 21 to "0" with 10.5 counts as a generator.
  const DataTable sheet = DataTable::from_rows(
      {"Узел1", "Узел2", "R1", "X1", "R0", "X0", "Пар..", "Тип", "E;k1;b1(c)", "k0;B0(c)"},
      {{t(designation(11)), t(designation(12)), v(r), v(x), v(0.0), v(0.0), v(std::int64_t{0}), v(std::int64_t{0}),
        Value(), Value()},
       {t(designation(13)), t(designation(15)), v(1.0), v(5.0), v(0.0), v(0.0), v(std::int64_t{0}), v(std::int64_t{0}),
        Value(), Value()},
       {t(designation(13)), t("РЗА-999"), v(1.0), v(5.0), v(0.0), v(0.0), v(std::int64_t{0}), v(std::int64_t{0}),
        Value(), Value()},
       {t(designation(11)), t(designation(12)), v(r), v(x + 3), v(0.0), v(0.0), v(std::int64_t{0}), v(std::int64_t{5}),
        v(-as_double(line[5])), v(0.0)},
       {t(designation(21)), t("0"), Value(), Value(), Value(), Value(), Value(), v(std::int64_t{4}), v(10.5), Value()}});
  const auto workbook = dir_ / "АРМ.xlsx";
  df_in_excel({{"Ветви", &sheet}}, workbook, {.index = false});

  velto::test::LogCapture log;
  add_elements_from_arm(*rm_, velto::text::path_text(workbook), "*");
  EXPECT_EQ(rm_->tb->vetv().get_array("ip", std::string()).size(), branches + 1) << "one new branch";
  const auto added = rm_->tb->vetv().get_array("sel,sta0", "ip=13&iq=15");
  ASSERT_EQ(added.size(), 1u);
  // The added branch is left marked through sel, which tells it from the branches that were there
  // before.
  EXPECT_EQ(as_int(added[0][0]), 1);
  EXPECT_EQ(as_int(added[0][1]), 1) << "no zero-sequence data: off in zero sequence";
  EXPECT_NE(log.text().find("узел РЗА-999 отсутствует в РМ"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("Несоответствие параметров для ветви (ip=11, iq=12, np=0): x: АРМ="), std::string::npos);
  EXPECT_TRUE(log.contains(" Внимание! Количество генераторов в АРМ-СРЗА 1, в РМ с ненулевым E", "warning"));
  EXPECT_TRUE(rm_->tb->gen().get_array("Num", "E=0").empty());
}

}  // namespace
}  // namespace velto::tkz
