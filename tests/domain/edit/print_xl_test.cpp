// Table printouts: the rows a model gives, the power margin column and the pivot description.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/utf8.h"
#include "domain/edit/print/print_xl.h"
#include "domain/edit/result_workbook.h"
#include "infrastructure/rastr/command_fixture.h"
#include "infrastructure/table_DB/print_table_name.h"
#include "support/error_of.h"

namespace velto {
namespace {

using test::error_of;

ColumnKey key_of(const char* name) { return ColumnKey(std::string(name)); }

// The names give the column order, and each row must list its values in that order. Empty rows are
// allowed and leave a table that has columns only.
DataTable frame(std::vector<const char*> names, const Rows& rows) {
  std::vector<ColumnKey> keys;
  for (const char* name : names) keys.push_back(key_of(name));
  return DataTable::from_rows(std::move(keys), rows);
}

class PrintXLModel : public rastr::test::SampleModel {};

TEST_F(PrintXLModel, RowsOfTheSelectionWithKeysAndModelId) {
  rm().id = 7;
  // The entries are table, fields, selection, then the row, column and data fields of the pivot.
  // Blanks around names and empty parts between commas are ignored, and the key ny is added though
  // it was not asked for.
  const auto rows = PrintXL::return_val({" node ", "pn,, qn,", "ny<20", "", "", ""}, rm());
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->contains(key_of("ny")));
  EXPECT_TRUE(rows->contains(key_of("pn")) && rows->contains(key_of("qn")));
  EXPECT_EQ(as_int(rows->at(0, key_of("rm_id"))), 7);
  // A selection that matches no row gives no table at all, not an empty one.
  EXPECT_FALSE(PrintXL::return_val({"node", "pn", "ny=987654", "", "", ""}, rm()));
}

TEST(PrintXL, SectionsNeedTheirFile) {
  velto::test::TempDir dir;
  // The patterns are static and shared by the tests of this program, so they are set before the
  // model is made and reset at the end.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  rastr::RastrModelGOST model(rastr::test::copy_sample(dir.path(), {".rg2"}));
  model.fl.load();
  // With sechen already in the template the table is found and the error about the missing file
  // cannot arise.
  if (model.tb->find("sechen") >= 0) GTEST_SKIP() << "the model template holds the sections table";
  EXPECT_EQ(error_of<ValueError>([&] { PrintXL::return_val({"sechen", "", "", "", "", ""}, model); }),
            "Не загружен файл *.sch для вывода таблиц в Excel");
  rastr::RastrFile::patterns.reset();
}

TEST(PrintXL, PowerMarginTakesTheFirstNonZeroLimit) {
  // set_pop is 0 everywhere and pmax absent: no dpop.
  DataTable area = frame({"na", "pop", "set_pop"}, {{Value{std::int64_t{1}}, Value{10.0}, Value{0.0}}});
  PrintXL::add_column_difference_p(area);
  EXPECT_FALSE(area.contains(key_of("dpop")));

  DataTable sechen = frame({"ns", "psech", "pmax"}, {{Value{std::int64_t{1}}, Value{80.0}, Value{100.0}},
                                                     {Value{std::int64_t{2}}, Value{50.0}, Value{0.0}}});
  PrintXL::add_column_difference_p(sechen);
  ASSERT_TRUE(sechen.contains(key_of("dpop")));
  // 80 less the limit of 100 gives -20. The second row has a limit of 0, which counts as no limit,
  // so its cell stays empty instead of showing 50.
  EXPECT_DOUBLE_EQ(as_double(sechen.at(0, key_of("dpop"))), -20.0);
  EXPECT_TRUE(is_empty(sechen.at(1, key_of("dpop"))));
}

TEST(PrintXL, PivotKeepsPresentFieldsAndNamesItsSheet) {
  const DataTable data = frame({"ny", "name", "pn", "Год", "Имя файла"}, {});
  const std::string name = print_table_name(4, "node");
  // The lists are split at commas without trimming: " name" does not match the column name, "нет"
  // and qn are not in the data, and empty parts fall out. That leaves ny, Год and pn.
  const PivotTaskConfig config =
      PrintXL::create_task_for_pivot({"node", "", "", "ny, name,нет,", ",Год", "pn,qn"}, data, name);
  EXPECT_EQ(config.row_fields, (std::vector<std::string>{"ny"})) << "blanks stay part of the name";
  EXPECT_EQ(config.column_fields, (std::vector<std::string>{"Год"}));
  ASSERT_EQ(config.data_fields.size(), 1u);
  // The caption has a trailing blank because Excel refuses a data field caption equal to the name
  // of a source field.
  EXPECT_EQ(config.data_fields[0], (std::pair<std::string, std::string>{"pn", "pn "}));
  EXPECT_EQ(config.sheet_name, "Print_4_node_сводная");
  EXPECT_EQ(config.pivot_name, "pt_Print_4_node");
  // The file name column was not requested; it becomes a page field because the data holds it.
  EXPECT_EQ(config.page_fields, (std::vector<std::string>{"Имя файла"}));

  // Print_4_ takes 8 characters, the table name 25 and the suffix _сводная 8, so the full sheet
  // name would need 41.
  const std::string long_name = print_table_name(4, "очень_длинное_имя_таблицы");
  const PivotTaskConfig cut = PrintXL::create_task_for_pivot({}, data, long_name);
  EXPECT_LE(text::utf8_length(cut.sheet_name), 31u);
  // The pivot sheet must not take the name of the printout itself.
  EXPECT_NE(cut.sheet_name, long_name);
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

TEST(ResultNames, UserTextNeverLeavesTheFolderOrBreaksASheetName) {
  EXPECT_EQ(safe_name_part("Print_1_node"), "Print_1_node");
  // Replacement goes character by character: the six characters of "../../" become six
  // underscores, which follow the one already there.
  EXPECT_EQ(safe_name_part("Print_1_../../x"), "Print_1_______x");
  EXPECT_EQ(safe_name_part("a\\b:c*d?e[f]"), "a_b_c_d_e_f_");
}

}  // namespace
}  // namespace velto
