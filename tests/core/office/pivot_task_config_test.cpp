// Pivot descriptions: the method choice, the check against the source columns, and colour scales on
// labelled rows.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/office/pivot_task_config.h"
#include "core/xlsx/workbook.h"

namespace velto {
namespace {

// Baseline description that passes validation against kColumns. Each test copies it and spoils one
// group, so a reported error can come from that change alone. "Схема" must stay out of the row and
// column fields, because a filter field repeated there is an error of its own. In data_fields the
// first text of a pair is the source column: a missing one is reported as 'Ток'.
PivotTaskConfig valid_config() {
  PivotTaskConfig config;
  config.sheet_name = "Сводная";
  config.pivot_name = "pt_HIGH_I";
  config.row_fields = {"Год", "Сезон"};
  config.column_fields = {"Файл"};
  config.data_fields = {{"Ток", "Iрасч.,A"}};
  config.page_fields = std::vector<std::string>{"Схема"};
  return config;
}

// Exactly the five columns that valid_config() names; removing one here makes the baseline itself
// invalid.
const std::set<std::string> kColumns = {"Год", "Сезон", "Файл", "Ток", "Схема"};

// Turns the outcome into text so that cases compare as strings: an empty result means the check
// passed. Only ValueError is caught, so an exception of another type fails the test instead of
// passing for a validation message.
std::string validation_error(const PivotTaskConfig& config, const std::set<std::string>& columns = kColumns) {
  try {
    config.validate_columns(columns);
  } catch (const ValueError& e) {
    return e.what();
  }
  return {};
}

TEST(PivotTaskConfig, MethodFollowsTheCustomPivotCheckBox) {
  EXPECT_EQ(resolve_pivot_method(true), PivotMethod::EXCEL);
  EXPECT_EQ(resolve_pivot_method(false), PivotMethod::FRAME);
  EXPECT_EQ(enum_value(PivotMethod::AUTO), "auto");
  const auto config = valid_config();
  // valid_config() does not set these three, so the values are the defaults of the structure.
  EXPECT_EQ(config.float_format, "%.2f");
  EXPECT_EQ(config.pivot_start_row, 1);
  EXPECT_TRUE(config.pivot_index_sort);
}

TEST(PivotTaskConfig, ValidationNamesWhatIsWrong) {
  EXPECT_EQ(validation_error(valid_config()), "");

  auto missing = valid_config();
  missing.source_sheet = "HIGH_I";
  // "Год" and "Ток" are absent from this set. Each group with a gap gets its own part, joined by
  // "; ", and groups without gaps are left out. A set source_sheet puts the sheet name into the
  // text; after the reset below the general wording is used.
  EXPECT_EQ(validation_error(missing, {"Сезон", "Файл", "Схема"}),
            "В таблице HIGH_I отсутствуют поля: row_fields: ['Год']; data_fields: ['Ток']");
  missing.source_sheet.reset();
  // The missing names are reported sorted, not in the order given: "Год", "Вариант" here becomes
  // ['Вариант', 'Год'].
  missing.row_fields = {"Сезон", "Год", "Вариант"};
  EXPECT_EQ(validation_error(missing, {"Сезон", "Файл", "Схема", "Ток"}),
            "Ошибка формирования сводной таблицы. Поля отсутствуют: row_fields: ['Вариант', 'Год']");

  auto no_pages = valid_config();
  // Page fields that are not set differ from an empty list: this case has its own message, and the
  // empty list is among the groups below.
  no_pages.page_fields.reset();
  EXPECT_EQ(validation_error(no_pages), "Отсутствуют значения в поле фильтров (\"page_fields\")");
  EXPECT_THROW(no_pages.resolved_page_fields(), ValueError);

  auto duplicate = valid_config();
  // "Файл" exists in the source, so the missing-column check passes and the overlap with
  // column_fields is what remains. "Схема" is now an unused source column, which is no error.
  duplicate.page_fields = std::vector<std::string>{"Файл"};
  EXPECT_EQ(validation_error(duplicate),
            "page_fields не должны повторяться в row/column сводной. Дубликаты: в полях колонок: ['Файл']. Лист: Сводная.");
  // The row part comes before the column part even though "Файл" is given first.
  duplicate.page_fields = std::vector<std::string>{"Файл", "Год"};
  EXPECT_EQ(validation_error(duplicate),
            "page_fields не должны повторяться в row/column сводной. Дубликаты: в полях строк: ['Год']; в полях "
            "колонок: ['Файл']. Лист: Сводная.");

  // Lambdas without captures convert to plain function pointers, so each table entry can carry its
  // own way of emptying one group.
  const struct {
    void (*clear)(PivotTaskConfig&);
    const char* message;
  } empty_groups[] = {
      {[](PivotTaskConfig& c) { c.row_fields.clear(); }, "Отсутствуют названия полей строк для задания сводной таблицы Сводная"},
      {[](PivotTaskConfig& c) { c.column_fields.clear(); }, "Отсутствуют названия полей колонок для задания сводной таблицы Сводная"},
      {[](PivotTaskConfig& c) { c.data_fields.clear(); }, "Отсутствуют названия полей значений для задания сводной таблицы Сводная"},
      {[](PivotTaskConfig& c) { c.page_fields = std::vector<std::string>{}; },
       "Отсутствуют названия полей фильтрации для задания сводной таблицы Сводная"},
  };
  for (const auto& group : empty_groups) {
    // A fresh copy for every entry keeps the groups emptied earlier from deciding the message.
    auto config = valid_config();
    group.clear(config);
    EXPECT_EQ(validation_error(config), group.message);
  }
}

TEST(ConditionalFormatting, ConfigDefaults) {
  // A single text is wrapped into a list of one label.
  const ConditionalFormattingConfig single("Iзагр. ддтн,%", 100);
  EXPECT_EQ(single.field_values, std::vector<std::string>{"Iзагр. ддтн,%"});
  EXPECT_EQ(single.colors, (std::vector<std::string>{"FFC000", "FFE699", "C6E0B4", "8EA9DB", "F4B084"}));
  EXPECT_FALSE(single.num_field.has_value());
}

// Labels in column A from row 2: "I" "U" "S" "I" "X", numbers in B:D.
xlsx::Worksheet& labelled_sheet(xlsx::Workbook& wb) {
  // The returned reference points into the workbook, so wb must outlive its use.
  auto& ws = wb.add_sheet("Сводная");
  ws.set_value(1, 1, std::string("Данные "));
  // E5 lies outside B:D, so the number loop below does not overwrite it.
  ws.set_value(5, 5, std::string("Данные"));
  const char* labels[] = {"I", "U", "S", "I", "X"};
  for (std::uint32_t i = 0; i < 5; ++i) {
    ws.set_value(i + 2, 1, std::string(labels[i]));
    // Every labelled row holds 20, 30 and 40.
    for (std::uint32_t c = 2; c <= 4; ++c) ws.set_value(i + 2, c, std::int64_t{10 * c});
  }
  return ws;
}

TEST(ConditionalFormatting, RowsAreScaledByTheirLabels) {
  auto wb = xlsx::Workbook::create();
  auto& ws = labelled_sheet(wb);
  // Three labels share two colours, so the colours repeat in label order: "I" takes F06292, "U"
  // takes C2185B, and "S" takes F06292 again.
  const ConditionalFormattingConfig config({"I", "U", "S"}, 100, std::vector<std::string>{"F06292", "C2185B"});
  // Row 5 (the second "I") lies below max_row: not coloured.
  apply_conditional_formatting_to_range(ws, {2, 4, 1, 4}, config);
  const auto scales = ws.color_scales();
  // Must stop the test on failure, because the loop below indexes three scales.
  ASSERT_EQ(scales.size(), 3u);
  // The range given starts at column A, but the scales start at B: the label column is not
  // coloured. Six-digit colours come back with the opaque prefix FF.
  const std::pair<const char*, const char*> expected[] = {{"B2:D2", "FFF06292"}, {"B3:D3", "FFC2185B"}, {"B4:D4", "FFF06292"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scales[i].ranges, expected[i].first);
    EXPECT_EQ(scales[i].scale.upper.rgb, expected[i].second);
    EXPECT_EQ(scales[i].scale.upper.kind, xlsx::ColorScalePoint::Kind::max);
    EXPECT_EQ(scales[i].scale.lower.kind, xlsx::ColorScalePoint::Kind::number);
    // The lower point is the fixed number from the config, not the smallest value in the row.
    EXPECT_EQ(scales[i].scale.lower.value, 100.0);
    EXPECT_EQ(scales[i].scale.lower.rgb, "FFFFFFFF");
  }
  // A block of one column is valid and colours nothing; no label found leaves the sheet unchanged.
  auto wb2 = xlsx::Workbook::create();
  auto& ws2 = labelled_sheet(wb2);
  apply_conditional_formatting_to_range(ws2, {2, 6, 1, 1}, config);
  apply_conditional_formatting_to_range(ws2, {2, 6, 1, 4}, ConditionalFormattingConfig("нет такой", 0));
  EXPECT_TRUE(ws2.color_scales().empty());
  try {
    // The config is the one that worked above, so the reversed rows (5 to 3) are what is refused.
    apply_conditional_formatting_to_range(ws2, {5, 3, 1, 2}, config);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Невалидный диапазон ячеек: CellRange(min_row=5, max_row=3, min_col=1, max_col=2)");
  }
  // Rows count from 1, so 0 is invalid even though the bounds are in order.
  EXPECT_FALSE((CellRange{0, 3, 1, 2}).valid());
}

TEST(ConditionalFormatting, FindsCellsAndRows) {
  auto wb = xlsx::Workbook::create();
  auto& ws = labelled_sheet(wb);
  // "Данные " with a trailing blank in A1 does not match; E5 does.
  EXPECT_EQ(find_data_cell_position(ws), std::make_pair(5u, 5u));
  // With a limit of 4 the search ends before it reaches E5.
  EXPECT_FALSE(find_data_cell_position(ws, "Данные", 4).has_value());
  // Overwriting E5 leaves A21 as the one exact match, and the default limit ends above row 21.
  ws.set_value(5, 5, std::string("—"));
  ws.set_value(21, 1, std::string("Данные"));
  EXPECT_FALSE(find_data_cell_position(ws).has_value());

  // The search starts below the first "I" in row 2, so "I" gives row 5 alone. The result lists "S"
  // (row 4) before "I" (row 5), as in the sheet and not as in the request, and "Z", which is not
  // found, has no entry.
  const auto rows = find_matching_rows(ws, 1, 3, {"I", "S", "Z"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, "S");
  EXPECT_EQ(rows[0].second, std::vector<std::uint32_t>{4});
  EXPECT_EQ(rows[1].first, "I");
  EXPECT_EQ(rows[1].second, std::vector<std::uint32_t>{5});
}

}  // namespace
}  // namespace velto
