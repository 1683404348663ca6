/*
 * Checks how a line of command text becomes a CommandData record and goes back to text. from_line
 * is the strict reader and gives nothing for a line it cannot parse; from_stored_line is the
 * lenient one and keeps such a line word for word with an error message. to_line writes a fixed
 * spacing, so a line may change on its first save but must then read back as the same record.
 * Whole texts go through read_command_text, and join_active_lines leaves out the disabled
 * commands.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/command_line.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using gui::CommandData;
using gui::from_line;
using gui::from_stored_line;

// Builds an expected record from its parts. A field left at its default stands for a block the
// line does not have, so command("расчет") is the bare word.
CommandData command(std::string name, std::string params = {}, std::string comment = {}, bool multi = false,
                    std::string condition = {}, bool disabled = false) {
  CommandData record;
  record.name_fun = std::move(name);
  record.params = std::move(params);
  record.comment = std::move(comment);
  record.multi = multi;
  record.condition = std::move(condition);
  record.disabled = disabled;
  return record;
}

// A commented line that is no recognisable command keeps all its text after the "#" in name_fun. A
// raw comment also counts as disabled, so both flags are set together.
CommandData raw(std::string body) {
  CommandData record;
  record.name_fun = std::move(body);
  record.disabled = true;
  record.is_raw_comment = true;
  return record;
}

TEST(CommandLine, LinesReadIntoRecordsAndWriteBack) {
  struct Case {
    std::string line;
    CommandData record;
    std::string written;
  };
  // After "#" the rest counts as a command only if its name is known and it parses: "# выход" is a
  // disabled command, while "# нечто [1]" (unknown name) and "# удалить [1" (unclosed bracket) are
  // raw comments. Without the "#" an unknown name is accepted, so "удалит [1]" is a command. The
  // first "#" behind a command opens its comment and later ones belong to it: "расчет # a # b" has
  // the comment "a # b".
  const std::vector<Case> cases{
      {"# Если в таблицах ветви, районы, территории, объединения заполнено поле «Tc», тооно будет расчетным",
       raw("Если в таблицах ветви, районы, территории, объединения заполнено поле «Tc», тооно будет расчетным"),
       "# Если в таблицах ветви, районы, территории, объединения заполнено поле «Tc», тооно будет расчетным"},
      {"## двойной", raw("# двойной"), "# # двойной"},
      {"#без пробела", raw("без пробела"), "# без пробела"},
      {"удалить* [1; 2,4] # Удалить: узел 1 с отходящими ветвями и генераторами; и ветвь 2,4,0",
       command("удалить", "1; 2,4", "Удалить: узел 1 с отходящими ветвями и генераторами; и ветвь 2,4,0", true),
       "удалить* [1; 2,4]  # Удалить: узел 1 с отходящими ветвями и генераторами; и ветвь 2,4,0"},
      {"СКРМ [na=11] # [Выборка в таблице узлы] только узлы с полем «AutoBsh»",
       command("скрм", "na=11", "[Выборка в таблице узлы] только узлы с полем «AutoBsh»"),
       "скрм [na=11]  # [Выборка в таблице узлы] только узлы с полем «AutoBsh»"},
      {"изменить ключ*[na=11: 1] # Поменять номер района в таблице area, и прочих связанных",
       command("изменить ключ", "na=11: 1", "Поменять номер района в таблице area, и прочих связанных", true),
       "изменить ключ* [na=11: 1]  # Поменять номер района в таблице area, и прочих связанных"},
      {"изменить [15: vras=1] {15:vras > 100*}", command("изменить", "15: vras=1", {}, false, "15:vras > 100*"),
       "изменить [15: vras=1] {15:vras > 100*}"},
      {"# выход", command("выход", {}, {}, false, {}, true), "# выход"},
      {"#расчет", command("расчет", {}, {}, false, {}, true), "# расчет"},
      {"# нечто [1]", raw("нечто [1]"), "# нечто [1]"},
      {"удалит [1]", command("удалит", "1"), "удалит [1]"},
      {"[1: pn=10]", command("изменить", "1: pn=10"), "изменить [1: pn=10]"},
      {"расчет # a # b", command("расчет", {}, "a # b"), "расчет  # a # b"},
      {"# удалить [1", raw("удалить [1"), "# удалить [1"},
      {"# {rgm}", raw("{rgm}"), "# {rgm}"},
      {"  изменить [3: name=Промплощадка: 1 сш 110 кВ] # переименовать узел 3  ",
       command("изменить", "3: name=Промплощадка: 1 сш 110 кВ", "переименовать узел 3"),
       "изменить [3: name=Промплощадка: 1 сш 110 кВ]  # переименовать узел 3"},
  };
  for (const Case& each : cases) {
    const auto record = from_line(each.line);
    ASSERT_TRUE(record.has_value()) << each.line;
    EXPECT_EQ(*record, each.record) << each.line;
    EXPECT_EQ(record->to_line(), each.written) << each.line;
    // Reading a written line gives the same record.
    EXPECT_EQ(from_line(record->to_line()), record) << each.line;
  }
}

TEST(CommandLine, BlankLinesAndLinesWithoutACommandGiveNothing) {
  for (const char* line : {"", "   ", "#", "#   ", "изменить [1", "{rgm}", "удалить ]1[", "изменить [1] [2]"})
    EXPECT_FALSE(from_line(line).has_value()) << line;
}

TEST(CommandLine, AnActiveLineThatDoesNotParseIsKeptVerbatimWithTheRecognisersMessage) {
  for (const char* line : {"изменить [1", "{rgm}", "удалить ]1["}) {
    const auto kept = from_stored_line(line);
    ASSERT_TRUE(kept.has_value()) << line;
    EXPECT_TRUE(kept->is_unparsed);
    EXPECT_FALSE(kept->disabled);
    EXPECT_EQ(kept->to_line(), line);
    EXPECT_FALSE(kept->error.empty());
    EXPECT_EQ(kept->error.find('\n'), std::string::npos);
  }
  // rfind with start 0 can match only at the very beginning, so a result of 0 means that the
  // message starts with this text.
  EXPECT_EQ(from_stored_line("изменить [1")->error.rfind("Ошибка в блоке []", 0), 0u);
  EXPECT_EQ(from_stored_line("{rgm}")->error,
            "Не удалось распознать команду: отсутствует имя команды и параметры.");
}

// Text behind the closing bracket has no place in the record, so writing the record would lose
// "хвост". The line is kept whole and marked unparsed instead.
TEST(CommandLine, ALineWhoseWritingWouldDropTextIsKeptAsItStands) {
  const auto tail = from_stored_line("изменить [1: pn=1] хвост");
  ASSERT_TRUE(tail.has_value());
  EXPECT_TRUE(tail->is_unparsed);
  EXPECT_EQ(tail->to_line(), "изменить [1: pn=1] хвост");
  EXPECT_FALSE(tail->error.empty());
  EXPECT_TRUE(from_stored_line("расчет {rgm}*")->is_unparsed);
  // Behind a "#" the same kind of tail gives a raw comment, not an unparsed line, because a
  // comment can hold free text.
  EXPECT_EQ(from_stored_line("# изменить [1] хвост"), raw("изменить [1] хвост"));
  // Blanks, letter case, an empty comment and the name of a parameter line are no loss.
  for (const char* line : {"СКРМ   [na=11]#c", "[1: pn=10]", "изменить  ключ*[na=11: 1]", "расчет #", "удалить *[1]"})
    EXPECT_FALSE(from_stored_line(line)->is_unparsed) << line;
}

TEST(CommandLine, WritingRecords) {
  EXPECT_EQ(command("изменить", "3: name=Промплощадка: 1 сш 110 кВ", "переименовать узел 3", false, {}, true).to_line(),
            "# изменить [3: name=Промплощадка: 1 сш 110 кВ]  # переименовать узел 3");
  EXPECT_EQ(command("расчет").to_line(), "расчет");
  // The active records are joined by "\n" with none at the end: two active out of three give two
  // lines and one break. With nothing active the result is an empty string.
  EXPECT_EQ(gui::join_active_lines({command("изменить", "1: pn=1"), command("удалить", "2", {}, false, {}, true),
                                    command("расчет")}),
            "изменить [1: pn=1]\nрасчет");
  EXPECT_EQ(gui::join_active_lines({command("удалить", "2", {}, false, {}, true)}), "");
  EXPECT_EQ(gui::join_active_lines({}), "");
}

TEST(CommandLine, AStoredTextSurvivesLoadAndSaveUpToTheNormalisations) {
  // Splitting at "\r\n", "\r" or "\n" gives ten pieces; the empty one and the one of two blanks
  // are dropped, so eight remain in order. "изменить [1" and "{rgm}" do not parse and must still
  // survive, or a load and save would lose the user's text.
  const std::string stored =
      "изменить [1: pn=10]  # нагрузка\r\n\r\n# удалить* [2]\rcomment free\n#без пробела\n  \nизменить [1\n{rgm}\n"
      "# Если заполнено поле «Tc»\nудалит [5]";
  std::vector<std::string> lines;
  for (const CommandData& record : gui::read_command_text(stored)) lines.push_back(record.to_line());
  const std::vector<std::string> expected{"изменить [1: pn=10]  # нагрузка", "# удалить* [2]", "comment free",
                                          "# без пробела", "изменить [1", "{rgm}", "# Если заполнено поле «Tc»",
                                          "удалит [5]"};
  EXPECT_EQ(lines, expected);
}

TEST(CommandLine, CommandNamesAndKnownNames) {
  const auto& names = gui::ALL_CMD_NAMES();
  // "расчет" is known but not in this list, hence 30 names here and 31 known ones below.
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names.front(), "print");
  EXPECT_EQ(names[1], "анализ");
  EXPECT_EQ(names.back(), "эквивалент");
  // The order is that of UTF-8 bytes, which puts the Latin "print" before the Cyrillic names.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "расчет"), 0);
  EXPECT_EQ(gui::KNOWN_CMDS_LOWER().size(), 31u);
  EXPECT_TRUE(gui::KNOWN_CMDS_LOWER().contains("расчет"));
  EXPECT_TRUE(gui::command_examples("эквивалент").empty());
}

}  // namespace
}  // namespace velto::test
