// Joins, SRS numbers and look-ups of the work-database tables.
#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/name_table_cd.h"
#include "infrastructure/table_DB/print_table_name.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "core/text/utf8.h"
#include "support/fake_combination.h"

namespace velto {
namespace {

using test::FakeCombination;
using test::FakeElement;
using I = std::int64_t;
using WorkDbTest = test::WorkDbTest;

// Two models: 1 with the model code "2511", 2 without a code.
class StoredRunTest : public test::WorkDbTest {
 protected:
  // Stores two complete chains of ids across the three tables: model 1, combination 2, action 3,
  // and model 2, combination 1, action 1. The numbers differ within a chain, so a join that mixes
  // up two id columns gives a visible mismatch.
  StoredRunTest() {
    append("Models", DataTable::from_rows({"rm_id", "Имя файла", "Имя файла c расширением", "Папка", "Код модели"},
                                          {{I{1}, std::string("2025 зим макс"), std::string("2025 зим макс.rg2"),
                                            std::string("/модели"), std::string("2511")},
                                           {I{2}, std::string("режим"), std::string(""), std::string("/модели"),
                                            std::string("")}}));
    append("Combinations", DataTable::from_rows({"rm_id", "comb_id", "Наименование СРС"},
                                                {{I{1}, I{2}, std::string("Откл. Л-1")},
                                                 {I{2}, I{1}, std::string("НР")}}));
    append("Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС"},
                                           {{I{1}, I{2}, I{3}, std::string("2511.2.3")},
                                            {I{2}, I{1}, I{1}, std::string("2.1.1")}}));
  }

  // Builds a frame that holds nothing but the three ids, so any other column found later must have
  // come from a join or a column helper.
  static DataTable ids(const Rows& rows) { return DataTable::from_rows({"rm_id", "comb_id", "action_id"}, rows); }
};

TEST_F(StoredRunTest, AttachBaseJoinsModelCombinationAndActionColumnsKeepingEveryRow) {
  // The middle row names model 9, which is not stored, and stands between two rows that match, so
  // a dropped or moved row would shift the checks below.
  const DataTable violations = DataTable::from_rows({"i_max", "rm_id", "comb_id", "action_id"},
                                                    {{10.0, I{1}, I{2}, I{3}}, {20.0, I{9}, I{1}, I{1}},
                                                     {30.0, I{2}, I{1}, I{1}}});
  // One call on the action table brings in columns of all three levels: the model code, the
  // combination name and the SRS number.
  const DataTable joined = ActionsDB::attach_base(violations);
  ASSERT_EQ(joined.row_count(), 3u);
  EXPECT_EQ(joined.at(0, ColumnKey("Код модели")), Value(std::string("2511")));
  EXPECT_EQ(joined.at(0, ColumnKey("Наименование СРС")), Value(std::string("Откл. Л-1")));
  EXPECT_EQ(joined.at(0, ColumnKey("Номер СРС")), Value(std::string("2511.2.3")));
  // A row without a match is kept and its joined columns are empty, as in a left join.
  EXPECT_TRUE(is_empty(joined.at(1, ColumnKey("Имя файла"))));
  EXPECT_EQ(joined.at(2, ColumnKey("Номер СРС")), Value(std::string("2.1.1")));
  EXPECT_EQ(joined.at(2, ColumnKey("i_max")), Value(30.0));

  // The model join is performed even for an empty frame; the others return it unchanged.
  const DataTable empty = DataTable::from_rows({"rm_id", "comb_id", "action_id"}, {});
  EXPECT_TRUE(ModelsDB::attach_base(empty).contains(ColumnKey("Код модели")));
  EXPECT_EQ(ActionsDB::attach_base(empty), empty);
  EXPECT_EQ(CombinationsDB::attach_base(empty), empty);

  // The frame has a row but no comb_id, so the combination cannot be looked up and the missing
  // column is reported as a KeyError.
  EXPECT_THROW(CombinationsDB::attach_base(DataTable::from_rows({"rm_id"}, {{I{1}}})), KeyError);
}

TEST_F(StoredRunTest, ClashingColumnsOfAJoinedTableAreToldApart) {
  const DataTable df = DataTable::from_rows({"rm_id", "Папка"}, {{I{1}, std::string("моя")}});
  const DataTable joined = ModelsDB::attach_base(df);
  EXPECT_EQ(joined.at(0, ColumnKey("Папка")), Value(std::string("моя")));
  // The caller's own column keeps its name and value; the joined one gets the table name as a
  // suffix, "Папка" becoming "Папка_Models".
  EXPECT_EQ(joined.at(0, ColumnKey("Папка_Models")), Value(std::string("/модели")));
}

TEST_F(StoredRunTest, SrsNumberColumnsFromIdsAndFromTheModelCode) {
  // The join has to come first, because it supplies the "Код модели" column that
  // add_column_key_with_code_rm reads.
  DataTable df = ActionsDB::attach_base(ids({{I{1}, I{2}, I{3}}, {I{2}, I{1}, I{1}}}));
  ActionsDB::add_column_key(df, "Ключ");
  ActionsDB::add_column_key_with_code_rm(df);
  // The key joins rm_id, comb_id and action_id with dots, giving "1.2.3"; the variant with the
  // model code replaces the leading 1 by 2511.
  EXPECT_EQ(df.at(0, ColumnKey("Ключ")), Value(std::string("1.2.3")));
  EXPECT_EQ(df.at(0, ColumnKey("Номер СРС")), Value(std::string("2511.2.3")));
  // Without a model code the rm_id stands in its place.
  EXPECT_EQ(df.at(1, ColumnKey("Номер СРС")), Value(std::string("2.1.1")));
  // A blank code in a row is tolerated, but a frame that lacks the code column altogether, as
  // before any join, throws KeyError.
  DataTable no_code = ids({{I{1}, I{2}, I{3}}});
  EXPECT_THROW(ActionsDB::add_column_key_with_code_rm(no_code), KeyError);
}

TEST_F(StoredRunTest, ModelLookUps) {
  // The path is the folder followed by the file name with its extension, not the plain "Имя
  // файла".
  EXPECT_EQ(ModelsDB::get_path_by_rm_id(1), text::to_path("/модели/2025 зим макс.rg2"));
  // A try block is used instead of EXPECT_THROW because the exact text matters. FAIL() is reached
  // when nothing is thrown, so a silent success cannot pass.
  try {
    ModelsDB::get_path_by_rm_id(2);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Путь к файлу РМ rm_id=2 не заполнен в БД");
  }
  // An unknown model is told apart from a stored one whose path is not filled in: both throw
  // ValueError, but with different texts.
  try {
    ModelsDB::get_path_by_rm_id(7);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "РМ с rm_id=7 не найдена в БД");
  }
  EXPECT_EQ(ModelsDB::get_field_by_rm_id(1, "Имя файла"), Value(std::string("2025 зим макс")));
  // An unknown column gives an empty value, while an unknown model throws, so a caller cannot tell
  // a misspelt title from an empty cell.
  EXPECT_TRUE(is_empty(ModelsDB::get_field_by_rm_id(1, "Нет такой")));
  EXPECT_THROW(ModelsDB::get_field_by_rm_id(7, "Имя файла"), ValueError);
}

// Model code "251" with rm_id 11 and model code "2511" with rm_id 1 both give "25111.1.1".
class AmbiguousCodeTest : public test::WorkDbTest {
 protected:
  // Sets up three cases: number 25111.1.1 belongs to two models, 25111.2.1 is one situation stored
  // twice, and 25111.3.1 has an action but no element rows.
  AmbiguousCodeTest() {
    append("Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС"},
                                           {{I{11}, I{1}, I{1}, std::string("25111.1.1")},
                                            {I{1}, I{1}, I{1}, std::string("25111.1.1")},
                                            {I{1}, I{2}, I{1}, std::string("25111.2.1")},
                                            {I{1}, I{2}, I{1}, std::string("25111.2.1")},
                                            {I{1}, I{3}, I{1}, std::string("25111.3.1")}}));
    const FakeElement line = test::marked_branch("1,2", 4, "Л-1");
    const FakeElement other = test::marked_branch("3,4", 5, "Л-2");
    SRSChangesDB::save_combination(FakeCombination{{KeyNameElementComb::DISABLE, line}}, 11, 1, 1);
    SRSChangesDB::save_combination(FakeCombination{{KeyNameElementComb::DISABLE, other}}, 1, 1, 1);
    // This situation has two elements and so two rows, which lets the tests tell a count of
    // situations from a count of rows.
    SRSChangesDB::save_combination(
        FakeCombination{{KeyNameElementComb::REPAIR, line}, {KeyNameElementComb::DISABLE, other}}, 1, 2, 1);
  }
};

TEST_F(AmbiguousCodeTest, ANumberOfSeveralSituationsIsRefusedUnlessTheModelIsGiven) {
  try {
    ActionsDB::get_ids_by_code_srs("25111.1.1");
    FAIL();
  } catch (const ValueError& e) {
    // The message lists the candidates in the order they were stored, with model 11 first, so the
    // user can see which rm_id to pass.
    EXPECT_NE(std::string(e.what()).find("rm_id=11, comb_id=1, action_id=1; rm_id=1, comb_id=1, action_id=1"),
              std::string::npos)
        << e.what();
  }
  // The optional second argument narrows the search to one model, which makes the same number
  // unambiguous.
  EXPECT_EQ(ActionsDB::get_ids_by_code_srs("25111.1.1", 1), (SituationIds{1, 1, 1}));
  EXPECT_EQ(ActionsDB::get_ids_by_code_srs("25111.1.1", 11), (SituationIds{11, 1, 1}));
  // The same situation stored twice is one situation.
  EXPECT_EQ(ActionsDB::get_ids_by_code_srs("25111.2.1"), (SituationIds{1, 2, 1}));
  try {
    ActionsDB::get_ids_by_code_srs("9.9.9");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "СРС с номером 9.9.9 не найден в БД");
  }
  // Ambiguity is an error here as well, but an unknown number gives an empty frame, whereas
  // get_ids_by_code_srs throws for it.
  EXPECT_THROW(SRSChangesDB::get_by_code_srs("25111.1.1"), ValueError);
  // The two rows are the repaired and the disabled element; the action being stored twice does not
  // double them.
  EXPECT_EQ(SRSChangesDB::get_by_code_srs("25111.2.1").row_count(), 2u);
  EXPECT_EQ(SRSChangesDB::get_by_code_srs("9.9.9").row_count(), 0u);
}

TEST_F(AmbiguousCodeTest, SituationsWithElementRowsByIdsAndByNumber) {
  const auto situations = SRSChangesDB::get_situations_with_changes();
  // Five action rows shrink to three situations: the repeated one counts once, and combination 3
  // is left out because it has no element rows.
  ASSERT_EQ(situations.size(), 3u);
  EXPECT_EQ(situations[0].ids, (SituationIds{11, 1, 1}));
  EXPECT_EQ(situations[1].ids, (SituationIds{1, 1, 1}));
  EXPECT_EQ(situations[2].ids, (SituationIds{1, 2, 1}));
  EXPECT_EQ(situations[2].code_srs, "25111.2.1");
  // Listed once however many elements; actions without element rows left out.
  EXPECT_EQ(SRSChangesDB::get_unique_code_srs_list(), (std::vector<std::string>{"25111.1.1", "25111.2.1"}));
  EXPECT_EQ(SRSChangesDB::get_unique_code_srs_list(11), (std::vector<std::string>{"25111.1.1"}));
  // One row comes from combination 1 and two from combination 2.
  EXPECT_EQ(SRSChangesDB::get_by_rm_id(1).row_count(), 3u);
  EXPECT_EQ(SRSChangesDB::get_by_comb_id(1, 2).row_count(), 2u);
  EXPECT_EQ(SRSChangesDB::get_by_action(11, 1, 1).row_count(), 1u);
  EXPECT_EQ(SRSChangesDB::get_by_action(1, 3, 1).row_count(), 0u);
}

TEST_F(WorkDbTest, SaveCombinationWritesOneRowPerElementInMapOrder) {
  FakeElement named;  // given by its name: no table, key, index or selection
  named.dname_ = "ВЛ 110 кВ Южная";
  named.current_scheme_ = std::vector<std::string>{"Схема «А»", "b\"c"};
  // The list is set but empty, unlike the unset one of the second element; the two must be stored
  // differently.
  named.description_actions_ = std::vector<std::string>{};
  FakeElement marked = test::marked_branch("1,2", 7, "Л-1");
  marked.scheme_info_ = "ремонт";
  SRSChangesDB::save_combination(
      FakeCombination{{KeyNameElementComb::REPAIR2, named}, {KeyNameElementComb::DISABLE, marked}}, 3, 4, 2);
  // A combination without elements adds no row, as the count of two below confirms. The action
  // number is left out here, which the signature allows.
  SRSChangesDB::save_combination(FakeCombination{}, 3, 5);
  EXPECT_EQ(columns_of("SRS_Changes"),
            (std::vector<std::string>{"rm_id", "comb_id", "action_id", "Роль элемента", "Таблица", "Ключ", "Индекс",
                                      "Ключ выборки", "Наименование элемента", "Текущая схема",
                                      "Информация о схеме", "Описание действий"}));
  const DataTable rows = SRSChangesDB::get_df();
  ASSERT_EQ(rows.row_count(), 2u);
  // For an element known just by name, the table and the key are stored as empty text, but the
  // index and the selection as empty values. The lists are stored as JSON text, with the empty one
  // as "[]".
  EXPECT_EQ(rows.row_values(0),
            (Row{I{3}, I{4}, I{2}, std::string("Ремонт 2"), std::string(), std::string(), Value(), Value(),
                 std::string("ВЛ 110 кВ Южная"), std::string("[\"Схема «А»\", \"b\\\"c\"]"), std::string(),
                 std::string("[]")}));
  // The index 7 stays a number, and the selection "ip=1,2" is stored next to the key "1,2". Both
  // lists were never set, so their cells are empty values rather than "[]".
  EXPECT_EQ(rows.row_values(1), (Row{I{3}, I{4}, I{2}, std::string("АО"), std::string("vetv"), std::string("1,2"), I{7},
                                     std::string("ip=1,2"), std::string("Л-1"), Value(), std::string("ремонт"),
                                     Value()}));
}

TEST_F(WorkDbTest, LargestBaseNumberOfDrawingNumbers) {
  // With no table in the database yet the result is unset, not zero and not an error.
  EXPECT_EQ(TableNumDrawingsDB::get_max_base_number(), std::nullopt);
  // The base number is the part between the two dots: "К.1.1" gives 1 and "К.24.1" gives 24, so 24
  // is the largest. The empty cell is passed over.
  append("Numbers_drawings",
         DataTable::from_rows({"Номер рисунка"}, {{std::string("К.1.1")}, {std::string("К.24.1")}, {Value()}}));
  EXPECT_EQ(TableNumDrawingsDB::get_max_base_number(), 24);
  // Neither text has a number between two dots, so nothing is found. save_df replaces the earlier
  // rows; had they been kept, the answer would still be 24.
  TableNumDrawingsDB::save_df(DataTable::from_rows({"Номер рисунка"}, {{std::string("К1")}, {std::string("24.")}}));
  EXPECT_EQ(TableNumDrawingsDB::get_max_base_number(), std::nullopt);
  // A table without the "Номер рисунка" column also gives an unset result, even though its text
  // has the right form.
  TableNumDrawingsDB::save_df(DataTable::from_rows({"Другое"}, {{std::string("К.1.1")}}));
  EXPECT_EQ(TableNumDrawingsDB::get_max_base_number(), std::nullopt);
}

TEST_F(WorkDbTest, TablesOfControlledElementsByNameAndTag) {
  EXPECT_EQ(NameTableInDBForCD::get(12, "SECTION_IN_OTHER"), "CD_SECTION_IN_OTHER_12");
  // The number is taken from the end of the given name and the tag is replaced, so CD_U_7 leads to
  // the section table of the same number.
  EXPECT_EQ(NameTableInDBForCD::get_name_section_for_table("CD_U_7"), "CD_SECTION_7");
  const DataTable cd = DataTable::from_rows({"x"}, {{I{1}}});
  // The names try the edges of the match: a tag with underscores, text after the number, no number
  // at all, text before "CD_", and two tags that start with the same letter.
  for (const char* name : {"CD_SECTION_IN_OTHER_12", "CD_I_3_old", "CD_I_x", "XCD_I_3", "CD_S_4", "CD_SECTION_5"})
    TableDB(name).save_df(cd, true);
  using Found = std::vector<std::pair<I, std::string>>;
  // A name must end in its number, so CD_I_3_old and CD_I_x are left out. Text before "CD_" is
  // accepted, which is why XCD_I_3 is found with number 3.
  EXPECT_EQ(NameTableInDBForCD::get_name_table_from_db(),
            (Found{{12, "CD_SECTION_IN_OTHER_12"}, {3, "XCD_I_3"}, {4, "CD_S_4"}, {5, "CD_SECTION_5"}}));
  // The tag is matched whole: "S" finds CD_S_4 but not CD_SECTION_5, although that tag begins with
  // the same letter.
  EXPECT_EQ(NameTableInDBForCD::get_name_table_from_db("S"), (Found{{4, "CD_S_4"}}));
  EXPECT_EQ(NameTableInDBForCD::get_name_table_from_db("SECTION_IN_OTHER"), (Found{{12, "CD_SECTION_IN_OTHER_12"}}));
  // The second argument of save_df, true in the loop above, stores the row index as a leading
  // "index" column.
  EXPECT_EQ(columns_of("CD_S_4"), (std::vector<std::string>{"index", "x"}));
}

TEST(PrintTableName, CutNamesStayDistinctAndStable) {
  EXPECT_EQ(print_table_name(2, "node"), "Print_2_node");
  // The two names differ in their last letter alone, which lies beyond the cut, so plain
  // truncation would give both the same result.
  const std::string a = print_table_name(1, "Ветви с очень длинным названием А");
  const std::string b = print_table_name(1, "Ветви с очень длинным названием Б");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, print_table_name(1, "Ветви с очень длинным названием А"));
  // The kept start is 22 characters long and the "~" is the 23rd, which leaves 8 of the 31 for the
  // ending that tells the names apart.
  EXPECT_EQ(a.rfind("Print_1_Ветви с очень ~", 0), 0u) << a;
  // The limit counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, so size()
  // would give a larger number.
  for (const std::string& name : {a, b}) EXPECT_EQ(text::utf8_length(name), 31u) << name;
  // The prefix takes 8 characters and the name 23, exactly 31 together, so this is the longest
  // case that is left uncut.
  const std::string exact = "Print_1_" + std::string(23, 'x');
  EXPECT_EQ(print_table_name(1, std::string(23, 'x')), exact);
}

}  // namespace
}  // namespace velto
