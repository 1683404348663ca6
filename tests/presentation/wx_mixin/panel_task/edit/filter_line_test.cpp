/*
 * Checks the reading and writing of filter lines, which hold a condition in braces and an optional
 * "#" comment, and the ready conditions offered as examples. FilterData::from_line takes one
 * condition out of a line and ignores text around it, while read_filter_text keeps the line itself
 * when a record could not give its text back. parse_cond_examples reads the same form into a
 * condition, a comment and a display text.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/filter_line.h"

#include <gtest/gtest.h>

#include "presentation/wx/wx_mixin/panel_task/edit/cond_examples.h"

namespace velto::test {
namespace {

using gui::FilterData;

TEST(FilterLine, LinesReadIntoRecords) {
  struct Case {
    std::string line;
    std::optional<FilterData> record;
    std::string written;  // of the record
  };
  // The braces must hold at least one character. "{}" alone therefore gives nothing, and in
  // "{}{a}" the match runs on to the next "}", which makes the condition "}{a". In "{ }" the blank
  // is enough for a match and is then trimmed, leaving a record with an empty condition.
  const std::vector<Case> cases{
      {"{season: зим & tags: tср}  # Зима ГОСТ", FilterData{"season: зим & tags: tср", "Зима ГОСТ", false},
       "{season: зим & tags: tср}  # Зима ГОСТ"},
      {"#{season: лет}#Лето", FilterData{"season: лет", "Лето", true}, "# {season: лет}  # Лето"},
      {"до {rgm} после # c", FilterData{"rgm", "", false}, "{rgm}"},
      {"{a} {b}", FilterData{"a", "", false}, "{a}"},
      {"{}{a}", FilterData{"}{a", "", false}, "{}{a}"},
      {"{ }", FilterData{"", "", false}, "{}"},
      {"# заметка", std::nullopt, ""},
      {"без скобок", std::nullopt, ""},
      {"{}", std::nullopt, ""},
      {"   ", std::nullopt, ""},
  };
  for (const Case& each : cases) {
    const auto record = FilterData::from_line(each.line);
    EXPECT_EQ(record, each.record) << each.line;
    if (!record) continue;
    EXPECT_EQ(record->to_line(), each.written) << each.line;
    // A blank condition is never written back, so only real ones need to read back alike.
    if (!record->condition.empty()) { EXPECT_EQ(FilterData::from_line(record->to_line()), record) << each.line; }
  }
}

TEST(FilterLine, LinesThatCannotBeWrittenBackStayAsTheyAre) {
  const std::string stored =
      "{season: зим}  # Зима\r\n\r\n# заметка\r#{tags: tср}#ГОСТ\nдо {rgm} после\n{a} {b}\n{ }\n{}\n# {rgm}";
  std::vector<std::string> lines;
  std::vector<bool> records;
  // "до {rgm} после" would be written as "{rgm}", so it stays plain text without data. "#{tags:
  // tср}#ГОСТ" changes only in its blanks and becomes a record.
  for (const gui::FilterLine& line : gui::read_filter_text(stored)) {
    lines.push_back(line.to_line());
    records.push_back(line.data.has_value());
  }
  const std::vector<std::string> expected{"{season: зим}  # Зима", "# заметка", "# {tags: tср}  # ГОСТ",
                                          "до {rgm} после", "{a} {b}", "{ }", "{}", "# {rgm}"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(records, (std::vector<bool>{true, false, true, false, false, false, false, true}));
}

TEST(CondExamples, TheFourteenReadyConditions) {
  const auto& examples = gui::COND_EXAMPLES();
  ASSERT_EQ(examples.size(), 14u);
  EXPECT_EQ(examples[0].condition, "season: зим & max_min: макс & (not tags: tср)");
  // The display text joins condition and comment with a dash; without a comment, as in entry 10,
  // it is the condition alone.
  EXPECT_EQ(examples[0].display, "season: зим & max_min: макс & (not tags: tср)  —  Зимний максимум ХП");
  EXPECT_EQ(examples[10].display, "years: 2024, 2026...2030");
  EXPECT_TRUE(examples[10].comment.empty());
  EXPECT_EQ(examples[11].condition, "1: index > -1");
  EXPECT_EQ(examples[11].comment, "Выполнить при наличии узла 1 в РМ (при отсутствии index == -1)");
  EXPECT_EQ(examples[12].condition,
            "years: 2026, 2026...2029 == False & (ny=1: vras > 125) | (not (ny=1: na == 2))");
  EXPECT_EQ(examples[13].condition, "15:vras > 100*");
  EXPECT_EQ(examples[13].comment, "Выполнять пока напряжение не снизится ниже 100 кВ");
  EXPECT_EQ(gui::FILTER_COND_EXAMPLES().size(), 11u);
  EXPECT_EQ(gui::FILTER_COND_EXAMPLES()[5].display, "season: зим & tags: tср  —  Зима ГОСТ");
  // Comment lines, lines without braces and empty braces are skipped; "#" marks are stripped.
  const auto parsed = gui::parse_cond_examples({"# {a}", "нет", "{}", "{b}  ## два", "{c}x"});
  // Only "{b}  ## два" and "{c}x" remain of the five lines, and the "x" behind the braces is not
  // shown.
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].comment, "два");
  EXPECT_EQ(parsed[1].display, "c");
}

}  // namespace
}  // namespace velto::test
