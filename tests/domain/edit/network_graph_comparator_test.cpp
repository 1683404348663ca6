// Comparison of three copies of the winter-maximum sample: counts and field values stored per model,
// then the workbooks with the differing elements only.

#include <gtest/gtest.h>

#include <memory>

#include "core/text/utf8.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/compare/network_graph_comparator.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "infrastructure/rastr/command_fixture.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/table_db.h"
#include "support/log_capture.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Three copies of one sample, each changed in a known way: model 1 stays as loaded, model 2 loses
// node 11, and model 3 gets pn = 12345 at node 5. The model at index i has id i + 1, so models_[2]
// is the one the sheets show as [3].
class Comparator : public rastr::test::SampleModel {
 protected:
  void SetUp() override {
    SampleModel::SetUp();
    // The source is set before the first ModelsDB call below, so that the rows land in this test's
    // own database. The lambda holds its own copy of the path and stays valid after SetUp returns.
    work_database::set_path_source([db = dir_ / "Данные.db"] { return db; });
    for (int id = 1; id <= 3; ++id) {
      const std::string stem = "Модель " + std::to_string(id);
      auto model = std::make_unique<rastr::RastrModelGOST>(rastr::test::copy_sample(dir_ / stem, {".rg2"}, stem));
      model->fl.load();
      model->id = id;
      models_.push_back(std::move(model));
      // This row ties the id to a file name. The column headings of the workbooks are made from
      // it, such as "[1] Модель 1.rg2".
      ModelsDB::add_df(DataTable::from_rows({ColumnKey(std::string("rm_id")), ColumnKey(std::string("Имя файла c расширением"))},
                                            {{Value{std::int64_t{id}}, Value{stem + ".rg2"}}}));
    }
    (*models_[2]->tb)("node").set_value_by_sel("ny=5", "pn", Value{12345.0});
    (*models_[1]->tb)("node").del_row("ny=11");
  }
  void TearDown() override {
    // The path source outlives the fixture, so it is cleared here, or the next test would still be
    // pointed at this folder.
    work_database::set_path_source(nullptr);
    SampleModel::TearDown();
  }

  // Column A below the heading, and the row of a key.
  static std::vector<std::string> column_a(const xlsx::Worksheet& ws) {
    std::vector<std::string> out;
    for (std::uint32_t row = 2; row <= ws.max_row(); ++row) out.push_back(xlsx::to_display_text(ws.value(row, 1)));
    return out;
  }
  // The first row with the key wins, and a key that is not found gives an empty vector. Cells are
  // read up to the last column of the sheet, so back() is the last model's value.
  static std::vector<std::string> row_of(const xlsx::Worksheet& ws, const std::string& key) {
    for (std::uint32_t row = 2; row <= ws.max_row(); ++row)
      if (xlsx::to_display_text(ws.value(row, 1)) == key) {
        std::vector<std::string> out;
        for (std::uint32_t col = 1; col <= ws.max_col(); ++col) out.push_back(xlsx::to_display_text(ws.value(row, col)));
        return out;
      }
    return {};
  }

  std::vector<std::unique_ptr<rastr::RastrModelGOST>> models_;
};

TEST_F(Comparator, ParsesPairsInTextOrderWithLaterFieldsReplacingEarlier) {
  // Four assignments give three pairs: "junk" has no equals sign and is dropped, while the second
  // node replaces {sta, pn} by {qn} but keeps the first position. "area=" stays, with no fields.
  const ComparePairs pairs = NetworkGraphComparator::parse_pairs(" node = sta, pn; vetv=sta; junk; node=qn ;area=");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::vector<std::string>>{"node", {"qn"}}));
  EXPECT_EQ(pairs[1].first, "vetv");
  EXPECT_EQ(pairs[2], (std::pair<std::string, std::vector<std::string>>{"area", {}}));
  EXPECT_TRUE(NetworkGraphComparator::parse_pairs("node sta").empty());
}

TEST_F(Comparator, WorkbookHoldsOnlyDifferingElements) {
  const ComparePairs pairs = NetworkGraphComparator::parse_pairs("node = pn, sta; vetv = sta");
  // Every model has to be stored under the same number, here 2, before the comparison runs, since
  // the comparator reads tables named like Compare_RM_2_node_pn and is not given the models.
  for (auto& model : models_) NetworkGraphComparator::save_data_to_db(*model, 2, pairs);
  EXPECT_TRUE(TableDB("Compare_RM_2_node_pn").availability());
  EXPECT_TRUE(TableDB("Compare_RM_2_vetv_sta").get_df().contains(ColumnKey(std::string("s_key"))))
      << "branches are compared by their text key";

  const stdfs::path book = dir_ / "[2] Сравнение РМ.xlsx";
  test::LogCapture log;
  // The constructor does the whole job and writes the workbook, so a temporary is enough. The log
  // capture has to exist before it.
  NetworkGraphComparator(book, 2, pairs);
  EXPECT_TRUE(log.contains("vetv_sta идентичны во всех моделях")) << log.text();
  auto wb = xlsx::Workbook::open(book);
  // A pair without differences gets a log line in place of a sheet.
  EXPECT_FALSE(wb.has_sheet("vetv_sta"));
  ASSERT_TRUE(wb.has_sheet("node_pn"));
  const auto& pn = wb.sheet("node_pn");
  EXPECT_EQ(xlsx::to_display_text(pn.value(1, 2)), "[1] Модель 1.rg2");
  EXPECT_EQ(xlsx::to_display_text(pn.value(1, 4)), "[3] Модель 3.rg2");
  const auto keys = column_a(pn);
  // Node 5 is listed for its changed value and node 11 because model 2 lacks it. The order is
  // numeric; as text, "11" would come first.
  EXPECT_EQ(keys, (std::vector<std::string>{"5", "11"}));
  EXPECT_EQ(row_of(pn, "5").back(), "12345.0");
  // Index 0 is the key and index 1 is model 1, so index 2 is model 2, where the row was deleted.
  EXPECT_EQ(row_of(pn, "11")[2], "ОТСУТСТВУЕТ");
  // Only pn was changed at node 5, so for sta the missing node 11 is the single difference.
  EXPECT_EQ(column_a(wb.sheet("node_sta")), (std::vector<std::string>{"11"}));
  ASSERT_TRUE(wb.has_sheet("Данные о РМ"));
  // One heading row and a row for each of the three models.
  EXPECT_EQ(wb.sheet("Данные о РМ").max_row(), 4u);
}

TEST_F(Comparator, ATableOrFieldTheModelLacksFailsAndKeysOfSeveralFieldsAreRefused) {
  EXPECT_ANY_THROW(NetworkGraphComparator::save_data_to_db(*models_[0], 1, {{"нет_таблицы", {"x"}}}));
  EXPECT_ANY_THROW(NetworkGraphComparator::save_data_to_db(*models_[0], 1, {{"node", {"нет_поля"}}}));
  // find gives a negative index for a table the model lacks. The refusal can only be provoked if
  // the sample has graphik2 with a key of several fields, hence the condition.
  if (models_[0]->tb->find("graphik2") >= 0 && (*models_[0]->tb)("graphik2").key().find(',') != std::string::npos) {
    EXPECT_ANY_THROW(NetworkGraphComparator::save_data_to_db(*models_[0], 1, {{"graphik2", {"pg"}}}));
  }
}

TEST_F(Comparator, LongSheetNamesAreCutAndKeptApart) {
  // Two fields whose sheet names agree in their first 31 characters.
  const ComparePairs pairs{{"node", {"pn", "qn"}}};
  for (auto& model : models_) NetworkGraphComparator::save_data_to_db(*model, 1, pairs);
  // Renamed copies of the stored tables stand for a table and field pair with a long name.
  const std::string long_a = std::string(30, 'x') + "_a", long_b = std::string(30, 'x') + "_b";
  // The copied table holds differences, which matters because a pair without any would get no
  // sheet. The names share 30 x and the underscore, 31 characters in all, and part only at the
  // 32nd.
  TableDB(NetworkGraphComparator::value_table_name(1, long_a, "pn"))
      .save_df(TableDB("Compare_RM_1_node_pn").get_df());
  TableDB(NetworkGraphComparator::value_table_name(1, long_b, "pn"))
      .save_df(TableDB("Compare_RM_1_node_pn").get_df());
  const stdfs::path book = dir_ / "long.xlsx";
  ASSERT_NO_THROW(NetworkGraphComparator(book, 1, {{long_a, {"pn"}}, {long_b, {"pn"}}}));
  auto wb = xlsx::Workbook::open(book);
  std::vector<std::string> names = wb.sheet_names();
  // The sheet about the models is written as well, so it is taken out before the two value sheets
  // are counted.
  std::erase(names, "Данные о РМ");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  // Excel allows 31 characters in a sheet name; the length is counted in characters, not bytes.
  for (const auto& name : names) EXPECT_LE(text::utf8_length(name), 31u);
}

TEST_F(Comparator, CountsEveryTableAndZeroForTablesAModelLacks) {
  for (auto& model : models_) NetworkGraphComparator::save_count_to_db(*model, 1);
  const stdfs::path book = dir_ / "Информация о РМ.xlsx";
  NetworkGraphComparator::build_count_excel(book, 1);
  auto wb = xlsx::Workbook::open(book);
  const auto& ws = wb.sheet("Количество элементов");
  EXPECT_EQ(xlsx::to_display_text(ws.value(1, 1)), "Параметр");
  EXPECT_EQ(xlsx::to_display_text(ws.value(1, 3)), "Модель 2.rg2");
  // The count comes from the fixture's own sample, which no test step edits. Model 2 must show one
  // node less because SetUp deleted ny=11.
  const long nodes = table("node").size();
  EXPECT_EQ(row_of(ws, "Узлы [node]"),
            (std::vector<std::string>{"Узлы [node]", std::to_string(nodes), std::to_string(nodes - 1),
                                      std::to_string(nodes)}));
  // For counts a missing table is a plain 0, whereas save_data_to_db throws on one.
  EXPECT_EQ(row_of(ws, "Реакторы [Reactors]")[1], "0");
  EXPECT_EQ(ws.max_row(), 11u);
}

}  // namespace
}  // namespace velto
