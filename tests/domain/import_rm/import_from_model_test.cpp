// Import from another copy of the winter-maximum sample model.

#include <gtest/gtest.h>

#include "domain/import_rm/import_from_model.h"
#include "infrastructure/rastr/command_fixture.h"
#include "core/error/error.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto {
namespace {

using test::error_of;

// Prepares a donor model that differs from the model under test in known places: node 5 has pn 321
// and qn 123, and it is the only node selected, while no branch is. A value of 321 after an import
// can thus be traced to the donor.
class ImportFromModelTest : public rastr::test::SampleModel {
 protected:
  void SetUp() override {
    SampleModel::SetUp();
    other_ = rastr::test::copy_sample(dir_ / "other", {".rg2"});
    rastr::RastrModelGOST other(other_);
    other.fl.load();
    (*other.tb)("node").set_value_by_sel("ny=5", "pn", Value{321.0});
    (*other.tb)("node").set_value_by_sel("ny=5", "qn", Value{123.0});
    (*other.tb)("node").set_value_by_sel("", "sel", Value{std::int64_t{0}});
    (*other.tb)("node").set_value_by_sel("ny=5", "sel", Value{std::int64_t{1}});
    (*other.tb)("vetv").set_value_by_sel("", "sel", Value{std::int64_t{0}});
    // The import opens the donor by path, so the edits must be on disk before a test starts.
    other.fl.save(other_);
  }
  // Reads the node table of the receiving model, not of the donor.
  double number(const std::string& field, const std::string& sel) { return as_double(value("node", field, sel)); }

  std::filesystem::path other_;
};

TEST_F(ImportFromModelTest, PresetTablesReadWithTheirKeysAndOnlyChosenFieldsWritten) {
  const double qn5 = number("qn", "ny=5");
  // The "(disable)" mark is cut from the table name and does not drop the table. Blank entries in
  // the field list are ignored, and the key ny is put before the requested field.
  const ImportFromModel import(other_, {}, "node, vetv (disable)", "sta, ,", "", Value{std::string("Обновить")});
  ASSERT_EQ(import.data().size(), 2u);
  EXPECT_EQ(import.data()[0].table, "node");
  EXPECT_EQ(import.data()[0].order, (std::vector<std::string>{"ny", "sta"}));
  EXPECT_EQ(import.data()[1].table, "vetv");
  EXPECT_TRUE(import.data()[1].fields.contains("ip") && import.data()[1].fields.contains("iq") &&
              import.data()[1].fields.contains("np"));
  import.import_data_in_rm(rm());
  // The donor has 123 here, but qn was not requested, so the old value must remain.
  EXPECT_DOUBLE_EQ(number("qn", "ny=5"), qn5);
  const ImportFromModel pn_only(other_, {}, "node", "pn");
  pn_only.import_data_in_rm(rm());
  EXPECT_DOUBLE_EQ(number("pn", "ny=5"), 321.0);
  EXPECT_DOUBLE_EQ(number("qn", "ny=5"), qn5);
}

TEST_F(ImportFromModelTest, SelectionWithoutRowsSkipsThatTable) {
  // The selection fits node 5 and no branch, so the branch table is left out of the data instead
  // of being kept empty.
  const ImportFromModel import(other_, {}, "node,vetv", "sta", "sel=1");
  ASSERT_EQ(import.data().size(), 1u);
  EXPECT_EQ(import.data()[0].table, "node");
}

TEST_F(ImportFromModelTest, CriterionAndStatementDecideWhetherTheModelTakesIt) {
  const double pn5 = number("pn", "ny=5");
  // The criterion does not fit the model's year, so the import does nothing and raises no error.
  ImportFromModel(other_, {{"years", "2030"}}, "node", "pn").import_data_in_rm(rm());
  EXPECT_DOUBLE_EQ(number("pn", "ny=5"), pn5);
  {
    test::LogCapture log;
    // The sample is a winter model, so the summer condition fails. The skip is logged with the
    // condition trimmed.
    ImportFromModel(other_, {}, "node", "pn", "", Value{std::int64_t{2}}, " {season: лет} ").import_data_in_rm(rm());
    EXPECT_TRUE(log.contains("Условие не выполняется, импорт пропущен: '{season: лет}'.")) << log.text();
  }
  EXPECT_DOUBLE_EQ(number("pn", "ny=5"), pn5);

  // A model whose name is no standard name takes the import whatever the criterion.
  const auto odd_path = rastr::test::copy_sample(dir_ / "odd", {".rg2"}, "модель без имени");
  rastr::RastrModelGOST odd(odd_path);
  odd.fl.load();
  ImportFromModel(other_, {{"years", "2030"}}, "node", "pn").import_data_in_rm(odd);
  EXPECT_DOUBLE_EQ(as_double((*odd.tb)("node").get_value_column_by_sel("pn", "ny=5")), 321.0);
}

TEST_F(ImportFromModelTest, MergeTypesAndWrongTasks) {
  // Words and numbers lead to the same codes. Digits in text may have blanks around them, but an
  // unknown word throws.
  EXPECT_EQ(merge_type_of(Value{std::string("Присоединить")}), 0);
  EXPECT_EQ(merge_type_of(Value{std::string("Объединить")}), 3);
  EXPECT_EQ(merge_type_of(Value{std::string(" 1 ")}), 1);
  EXPECT_EQ(merge_type_of(Value{std::int64_t{2}}), 2);
  EXPECT_EQ(error_of<ValueError>([] { merge_type_of(Value{std::string("слить")}); }),
            "ImportFromModel: Ошибка в задании, не распознано задание 'calc='слить''.");
  EXPECT_EQ(error_of<ValueError>([&] { ImportFromModel(other_, {}, " (disable)"); }), "Имя таблицы не указано");
  // Construction accepts the unknown code 7; the failure comes when the data is written to the
  // model.
  const ImportFromModel unnamed(other_, {}, "node", "pn", "", Value{std::int64_t{7}});
  EXPECT_ANY_THROW(unnamed.import_data_in_rm(rm()));
}

TEST_F(ImportFromModelTest, TextCommandKinds) {
  const std::string folder = text::path_text(other_.parent_path());
  // For a folder, the model file is found inside it. The returned text repeats the command in
  // readable form.
  EXPECT_EQ(txt_import_rm(rm(), "папка", "(" + folder + ") таблица: node; поле: pn; выборка: ny=5"),
            "импорт данных папка, (" + folder + ") таблица: node; поле: pn; выборка: ny=5");
  EXPECT_DOUBLE_EQ(number("pn", "ny=5"), 321.0);

  const std::string empty_folder = text::path_text(dir_ / "empty");
  std::filesystem::create_directories(dir_ / "empty");
  test::LogCapture log;
  // A folder without a model is only logged, whereas a missing named file throws.
  EXPECT_NO_THROW(txt_import_rm(rm(), "папка", "(" + empty_folder + ") таблица: node"));
  EXPECT_TRUE(log.contains("В папке " + empty_folder + " не найдена")) << log.text();
  EXPECT_EQ(error_of<FileNotFoundError>([&] { txt_import_rm(rm(), "файл", "(" + empty_folder + "/x.rg2) таблица: node"); }),
            "Файл для импорта не найден " + empty_folder + "/x.rg2");
  EXPECT_ANY_THROW(txt_import_rm(rm(), "файл", "таблица: node"));
  // A second colon inside one parameter makes the command malformed.
  EXPECT_ANY_THROW(txt_import_rm(rm(), "файл", "(" + text::path_text(other_) + ") таблица: node: vetv"));
}

}  // namespace
}  // namespace velto
