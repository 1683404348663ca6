// Combinations read from a workbook over a model: sheet choice, captions, markers, keys, schemes,
// conditions, switched-off rows and the scheme tags of the model name.

#include <gtest/gtest.h>

#include "contingency_fixture.h"
#include "core/error/error.h"
#include "core/text/strings.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/services/excel_data_processor.h"
#include "domain/with_disable/combination_xl.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto::contingency::test {
namespace {

using velto::test::error_of;
using XlCells = std::vector<xlsx::CellValue>;

// The order fixes what each cell of the rows below means: 0 is the status, 1 the outage marker, 2
// and 3 the outage key and scheme, 4 to 7 the two repairs with their schemes, 8 the condition. A
// column inserted here shifts the rows of the tests and the iterator slices that cut off the first
// and last captions.
const XlCells CAPTIONS = {"Статус",     "Отключение",       "Ключ откл.", "Схема при отключении", "Ключ рем.1",
                        "Ремонтная схема1", "Ключ рем.2", "Ремонтная схема2", "Условие"};

// Worksheet addresses count from 1, the vectors from 0, so rows[0] with the captions becomes sheet
// row 1 and rows[7] becomes row 8. Messages that quote a sheet row can be matched to the data this
// way.
void put_rows(xlsx::Worksheet& sheet, const std::vector<XlCells>& rows) {
  for (std::uint32_t r = 0; r < rows.size(); ++r)
    for (std::uint32_t c = 0; c < rows[r].size(); ++c) sheet.set_value(r + 1, c + 1, rows[r][c]);
}

// Adds a saved workbook to the in-memory model. SetUp writes the book but builds no model: a test
// calls build() itself, because the model's file name decides which conditions and scheme tags
// apply. Tests that need other rows save a new book over path_.
class Workbook : public SmallModel {
 protected:
  void SetUp() override {
    SmallModel::SetUp();
    CalcMessagesCollector::clear();
    auto book = xlsx::Workbook::create();
    // Each row of this sheet exercises one rule, and the warning about row 8 expected in
    // RowsOfTheSheets depends on its position. New rows belong at the end, or that number must
    // change too.
    put_rows(book.add_sheet("Лист1"),
             {CAPTIONS,
              {"", "", "1,2", "1, 2 # по схеме", "", "", "", "", ""},
              {"", "", "1,2", "", "2,3,0", "", "", "", ""},
              {"", "", "", "", "2,3", "", "3,4", "", ""},
              {"на #проверке", "", "1,4", "", "", "", "", "", ""},
              {"", " НР ", "", "", "", "", "", "", ""},
              {"", "", "9,9", "", "", "", "", "", ""},
              {"", "", "", "", "", "", "3,4", "", ""},
              {"", "", "1,4", "", "", "", "", "", "{season: лет}"},
              {"", "", "3,4", "", "", "", "", "", "{season: зим}"},
              {"", "", std::int64_t{4}, "", std::int64_t{2}, "*", "", "", ""},
              {"", "", "", "", "", "", "", "", ""}});
    put_rows(book.add_sheet("#черновик"), {CAPTIONS, {"", "", "1,2", "", "", "", "", "", ""}});
    // Without the first and last captions this sheet has neither a status nor a condition column,
    // which shows that both may be missing. Its rows therefore have seven cells, and the outage
    // key sits at index 1 instead of 2.
    put_rows(book.add_sheet("Лист2"), {XlCells(CAPTIONS.begin() + 1, CAPTIONS.end() - 1), {"", "g=1", "", "", "", "", ""}});
    XlCells bad(CAPTIONS.begin() + 1, CAPTIONS.end() - 1);
    bad.erase(bad.begin() + 5);  // no "Ключ рем.2"
    put_rows(book.add_sheet("Плохой"), {bad});
    book.save(path_);
  }
  void TearDown() override {
    CalcMessagesCollector::clear();
    SmallModel::TearDown();
  }

  // Turns each combination handed to the callback into one line of type, name and, in braces, the
  // current scheme of each element that has one. For example, outage key "1,2" with scheme "1, 2 #
  // по схеме" reads "О: АО ВЛ 1-2. {1,2}". Combinations that the reader skips never reach the
  // callback, so they leave no line.
  std::vector<std::string> read(const std::string& sheets) {
    std::vector<std::string> out;
    CombinationXL(path_, sheets).gen_comb_xl(*model_, [&](ManagerCombination& comb) {
      comb.init_for_start_go_action(*model_);
      std::string line = comb.type_srs() + ": " + comb.commutator().names().name;
      for (const auto& [role, element] : comb.commutator().gen_role_elements())
        if (const auto scheme = element->current_scheme()) line += " {" + text::join(*scheme, ",") + "}";
      out.push_back(line);
    });
    return out;
  }

  // The initialiser may use dir_ because the base class, which owns it, is constructed before this
  // member.
  std::filesystem::path path_ = dir_ / "Сочетания.xlsx";
};

// Eleven data rows of the first sheet give six lines. Row 5 falls out for the # in its status, row
// 7 for an unknown element, row 8 for its lone second repair, row 9 because its summer condition
// does not match the winter model, and row 12 because it is empty. In row 11 the "*" is replaced
// by node 2's own repair scheme, "5 # ремонт", hence {5}.
TEST_F(Workbook, RowsOfTheSheets) {
  build();
  velto::test::LogCapture log;
  EXPECT_EQ(read("[Лист1][Лист2]"), (std::vector<std::string>{
                                         "О: АО ВЛ 1-2. {1,2}",
                                         "РО: АО ВЛ 1-2 в схеме ремонта ВЛ 2-3.",
                                         "РР: Ремонт ВЛ 2-3 и ВЛ 3-4.",
                                         "НР: Нормальная схема сети.",
                                         "О: АО ВЛ 3-4.",
                                         "РО: АО ПС Г 330 в схеме ремонта ПС Б 220. {5}",
                                         "О: АО Г1.",
                                     }));
  EXPECT_TRUE(log.contains("Элемент 9,9 отсутствует в РМ. Комбинация пропущена.", "error"));
  // The row with a second repair and no first one is skipped with a final message.
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  EXPECT_TRUE(log.contains("Лист \"Лист1\", строка 8: заполнен \"Ключ рем.2\" без \"Ключ рем.1\"", "warning"))
      << log.text();
}

TEST_F(Workbook, EverySheetWithoutHashAndCaptionErrors) {
  build();
  // The expected text names the caption "Отключение" as "АО", so captions are renamed before the
  // check and the message shows the internal names. A missing condition column is no error, as it
  // is listed among the optional ones.
  const std::string message = error_of<KeyError>([&] { read("*"); });
  EXPECT_EQ(message,
            "Отсутствуют обязательные колонки на листе \"Плохой\":\n"
            "  Отсутствуют: Ключ рем.2\n\n"
            "Обязательные колонки:\n"
            "  АО, Ключ откл., Ключ рем.1, Ключ рем.2, Ремонтная схема1, Ремонтная схема2, Схема при отключении\n\n"
            "Опциональные колонки:\n  Условие\n\n"
            "Найденные колонки:\n"
            "  АО, Ключ откл., Ключ рем.1, Ремонтная схема1, Ремонтная схема2, Схема при отключении\n\n"
            "Переименуйте колонки в Excel файле согласно списку обязательных колонок.");
}

TEST_F(Workbook, SheetRules) {
  // A star anywhere in the text selects the sheets in book order and overrides the names beside
  // it, leaving out those that start with #.
  EXPECT_EQ(ExcelDataProcessor::resolve_sheet_names(path_, "*[Лист2]"),
            (std::vector<std::string>{"Лист1", "Лист2", "Плохой"}));
  // Names in brackets keep their order and repeats, so a sheet named twice is read twice. A #
  // sheet is left out even when it is named.
  EXPECT_EQ(ExcelDataProcessor::resolve_sheet_names(path_, "[Лист2][#черновик][Лист2]"),
            (std::vector<std::string>{"Лист2", "Лист2"}));
  EXPECT_EQ(error_of<ValueError>([&] { ExcelDataProcessor::resolve_sheet_names(path_, "Лист1"); }),
            "Ошибка в задании, не верно указаны имена листов: Лист1");
  // The name starts with #, yet it still fails: existence is checked before # sheets are left out.
  EXPECT_EQ(error_of<ValueError>([&] { ExcelDataProcessor::resolve_sheet_names(path_, "[Лист1][#нет]"); }),
            "Ошибка в задании, не найден лист: #нет в файле " + text::path_text(path_));
}

TEST(SheetRows, InactiveAndEmptyRows) {
  const DataTable frame = DataTable::from_rows(
      {"Статус", "A"}, {{Value{std::string("ok")}, Value{std::int64_t{1}}},
                        {Value{std::string("вкл # нет")}, Value{std::int64_t{2}}},
                        {Value{}, Value{}},
                        {Value{std::int64_t{5}}, Value{std::int64_t{3}}}});
  // The kept rows are the first and the last: a # inside the status removes the second and the
  // lack of any value removes the third. A numeric status such as 5 does not switch a row off.
  const DataTable active = ExcelDataProcessor::drop_inactive_rows(frame);
  ASSERT_EQ(active.row_count(), 2u);
  EXPECT_EQ(active.at(1, "A"), Value{std::int64_t{3}});
  EXPECT_EQ(frame.row_count(), 4u);
  // Without a status column nothing is dropped for being empty: the added status is an empty text.
  const DataTable plain = DataTable::from_rows({"A"}, {{Value{}}, {Value{std::int64_t{1}}}});
  EXPECT_EQ(ExcelDataProcessor::drop_inactive_rows(plain).row_count(), 2u);
}

TEST_F(Workbook, SchemeTagsOfTheModelName) {
  // The "(R 2,3)" in the file name is a scheme tag that puts branch 2-3 under repair in the
  // combinations read for this model.
  build("Зимний максимум 2026 (R 2,3).rg2");
  auto book = xlsx::Workbook::create();
  put_rows(book.add_sheet("Теги"), {CAPTIONS,
                                    {"", "", "1,2", "", "3,4", "", "", "", ""},
                                    {"", "", "1,2", "3", "", "", "", "", ""},
                                    {"", "ИР", "", "", "", "", "", "", ""},
                                    {"", "нр", "", "", "", "", "", "", ""}});
  book.save(path_);
  velto::test::LogCapture log;
  // The first row already fills the repair role with 3,4, so it clashes with the tag although the
  // elements differ. The second combines its outage with the tagged repair, "ИР" yields the tagged
  // repair alone, and "нр" is refused because a tagged model is no longer in its normal scheme.
  EXPECT_EQ(read("[Теги]"), (std::vector<std::string>{"РО: АО ВЛ 1-2 в схеме ремонта ВЛ 2-3. {3}",
                                                      "Р: Ремонт ВЛ 2-3."}));
  EXPECT_TRUE(log.contains("Элемент из тегов имени РМ дублируется с элементом из комбинации excel. Комбинация пропущена.",
                           "error"));
  EXPECT_TRUE(log.contains(" НР пропускается из-за наличия тегов схемы в РМ.", "error"));
}

TEST_F(Workbook, InvalidKeyFails) {
  build();
  auto book = xlsx::Workbook::create();
  put_rows(book.add_sheet("Л"), {CAPTIONS, {"", "", "ВЛ-1", "", "", "", "", "", ""}});
  book.save(path_);
  // A malformed key stops the reading with an exception, unlike the well-formed but unknown key
  // "9,9", which is logged and skipped.
  EXPECT_NE(error_of<TypeError>([&] { read("[Л]"); }).find("Ошибка формата ключа 'ВЛ-1'"), std::string::npos);
}

}  // namespace
}  // namespace velto::contingency::test
