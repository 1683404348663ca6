// Command lines and the runner: parsing with its bracket checks, conditions and repeat loops, the
// suggestion for mistyped names, the error wrapping of a command text and the registry.

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "support/log_capture.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

TEST(CommandLine, Pieces) {
  struct Case {
    std::string line, name, parameters, condition;
    bool multi, cycle;
  };
  // Parameters without a name mean "изменить", and names are lowered in case. Double spaces are
  // replaced in a single pass, so two become one but three become two. A star after the name sets
  // multi, and a space before the star stays in the name. A star at the end of the braces sets the
  // cycle flag and is removed, while the space before it stays. Comments and a trailing carriage
  // return are cut.
  const Case cases[] = {
      {"изменить [1: pn=1] ещё # комментарий", "изменить", "1: pn=1", "", false, false},
      {"[1: pn=10]", "изменить", "1: pn=10", "", false, false},
      {"СКРМ [na=11]", "скрм", "na=11", "", false, false},
      {"удалить* [1]", "удалить", "1", "", true, false},
      {"удалить *[1]", "удалить ", "1", "", true, false},
      {"изменить  ключ [10: 20]", "изменить ключ", "10: 20", "", false, false},
      {"изменить   ключ [10: 20]", "изменить  ключ", "10: 20", "", false, false},
      {"изменить {15:vras > 100 *} [15: pn=pn*1.1]", "изменить", "15: pn=pn*1.1", "15:vras > 100 ", false, true},
      {"расчет\r", "расчет", "", "", false, false},
      {"изменить [1: pn=1] {}", "изменить", "1: pn=1", "", false, false},
  };
  for (const Case& c : cases) {
    const RecognizeCommand record(c.line);
    // The record keeps the raw line, with its comment and line ending, whatever was cut for the
    // other fields.
    EXPECT_EQ(record.command, c.line);
    EXPECT_EQ(record.name_fun, c.name) << c.line;
    EXPECT_EQ(record.parameters_fun, c.parameters) << c.line;
    // The "?" would show up if the optional were empty, so a line without braces must still yield
    // a condition, namely an empty string.
    EXPECT_EQ(record.conditions.value_or("?"), c.condition) << c.line;
    EXPECT_EQ(record.multi, c.multi) << c.line;
    EXPECT_EQ(record.cycle_condition, c.cycle) << c.line;
  }
  // A line holding only a comment is no error; it gives a record that callers can tell apart by
  // recognised().
  EXPECT_FALSE(RecognizeCommand("   # только комментарий").recognised());
  EXPECT_EQ(error_of<TypeError>([] { RecognizeCommand::from_value(std::int64_t{5}); }), "Не является строкой: 5");
}

TEST(CommandLine, BracketAndEmptyErrors) {
  // The messages tell apart a missing bracket, a reversed pair, a second block and unequal counts,
  // and each quotes the line in full, comment included. The last three lines have neither name nor
  // parameters: "изменить" is assumed only when the square brackets hold something.
  const std::pair<std::string, std::string> cases[] = {
      {"изменить [1: pn=1", "Ошибка в блоке []: не найдена закрывающая скобка `]`.\nСтрока: изменить [1: pn=1"},
      {"изменить 1: pn=1]", "Ошибка в блоке []: найдена закрывающая скобка `]` без открывающей.\nСтрока: изменить 1: pn=1]"},
      {"изменить ]1: pn=1[", "Ошибка в блоке []: закрывающая скобка стоит раньше открывающей.\nСтрока: изменить ]1: pn=1["},
      {"изменить [1] [2]",
       "Ошибка в блоке []: допускается только один блок этого типа в одной команде.\nСтрока: изменить [1] [2]"},
      {"изменить [[1]", "Ошибка в блоке []: количество открывающих и закрывающих скобок не совпадает.\nСтрока: изменить [[1]"},
      {"изменить [1] {a", "Ошибка в блоке {}: не найдена закрывающая скобка `}`.\nСтрока: изменить [1] {a"},
      {"{season: зим} # x",
       "Не удалось распознать команду: отсутствует имя команды и параметры.\nСтрока: {season: зим} # x"},
      {"[]", "Не удалось распознать команду: отсутствует имя команды и параметры.\nСтрока: []"},
      {"*", "Не удалось распознать команду: отсутствует имя команды и параметры.\nСтрока: *"},
  };
  // The braces matter: as a statement, RecognizeCommand(line); would declare a variable called
  // line instead of parsing the text.
  for (const auto& [line, message] : cases) EXPECT_EQ(error_of<ValueError>([&] { RecognizeCommand{line}; }), message);
}

TEST(CommandRegistryTest, ThirtyCommandsThirtyOneKeysInOrder) {
  const CommandRegistry& registry = get_commands();
  // The two numbers differ by one because "расчет" is a second key of the command "расчёт".
  EXPECT_EQ(registry.command_count(), 30u);
  EXPECT_EQ(registry.keys().size(), 31u);
  std::vector<std::string> names;
  for (const auto& [name, example] : COMMANDS_EXAMPLE()) names.push_back(name);
  // The comparison is by position, so adding or moving a command means changing this list as well
  // as the counts above.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "дтн", "расчёт", "сечение", "анализ", "эквивалент", "удалить", "изменить ключ", "изменить",
                       "дублировать", "добавить", "скрм", "добавить выключатели", "преобразовать узел в шину",
                       "добавить тег", "удалить тег", "настройки", "снять отметку", "текст", "схн", "print", "импорт",
                       "выход", "проверка схемы", "исправление схемы", "проверка напряжений", "исправление напряжений",
                       "проверка генераторов", "исправление генераторов", "проверка ветвей",
                       "задать допустимые напряжения"}));
  // An alias stands right after its command's name, ahead of the next command.
  EXPECT_EQ(registry.keys()[2], "расчет");
  // Both spellings must lead to the same command object, not to two equal ones.
  EXPECT_EQ(registry.find("расчет"), registry.find("расчёт"));
  EXPECT_EQ(COMMANDS_EXAMPLE()[1].second, (std::vector<std::string>{"расчёт", "расчет"}));

  // Minimal command with a free choice of name and aliases, for provoking clashes.
  class Dummy : public Command {
   public:
    Dummy(std::string name, std::vector<std::string> aliases) : Command(std::move(name), {}, std::move(aliases)) {}
    std::string run(RecognizeCommand&, RastrModel&) const override { return {}; }
  };
  // A registry of its own keeps the dummies out of the one that get_commands() returns.
  CommandRegistry own;
  own.register_command(std::make_unique<Dummy>("a", std::vector<std::string>{"b"}));
  EXPECT_EQ(error_of<RuntimeError>([&] { own.register_command(std::make_unique<Dummy>("a", std::vector<std::string>{})); }),
            "Команда a уже зарегистрирована!");
  // The name "c" is new, but its alias "b" already belongs to "a", and that alone refuses the
  // command.
  EXPECT_EQ(error_of<RuntimeError>([&] { own.register_command(std::make_unique<Dummy>("c", std::vector<std::string>{"b"})); }),
            "Алиас команды b уже зарегистрирован!");
}

TEST(CommandParameters, SplitAndDictionaries) {
  EXPECT_EQ(split_parameters_fun("10: 20"), (std::pair<std::string, std::string>{"10", "20"}));
  // Without a colon both halves are empty; the 10 is not returned as a left half.
  EXPECT_EQ(split_parameters_fun("10"), (std::pair<std::string, std::string>{"", ""}));
  // Only the first colon divides, so names containing a colon survive in the right half.
  EXPECT_EQ(split_parameters_fun("3: name=Промплощадка: 1 сш 110 кВ"),
            (std::pair<std::string, std::string>{"3", "name=Промплощадка: 1 сш 110 кВ"}));
  EXPECT_EQ(parameters_to_dict("neb_p = 0.5; it_max = 200 # комментарий"),
            (ParameterDict{{"neb_p", "0.5"}, {"it_max", "200"}}));
  // Each entry is cut at its first "=", which lets sel_vetv carry the value sta=0. A repeated name
  // keeps its last value, here 4.
  EXPECT_EQ(parameters_to_dict("key=3;sel_vetv=sta=0; start_ny=10; key=4"),
            (ParameterDict{{"key", "4"}, {"sel_vetv", "sta=0"}, {"start_ny", "10"}}));
  EXPECT_EQ(parameters_to_dict(""), ParameterDict{});
  // An entry without "=" spoils the whole text, and the message quotes that text with the comment
  // already cut.
  EXPECT_EQ(error_of<ValueError>([] { parameters_to_dict("ns=1; p_new # x"); }),
            "Ошибка преобразования параметров [ns=1; p_new] в словарь");
}

// Adds nothing to the sample model; it gives these tests their own suite with rm() and value().
class CommandRunner : public test::SampleModel {};

TEST_F(CommandRunner, MistypedNamesGetSuggestionsOrTheFullList) {
  // One wrong letter is close enough for a single suggestion instead of the whole list.
  EXPECT_EQ(error_of<ValueError>([&] { StringCommand::one("расчот", rm()); }),
            "Неверная команда: 'расчот'. Возможно, имелось в виду: 'расчёт'.\nСтрока: расчот");
  // The space before the star stays in the name, as the parsing cases show, so the lookup fails
  // although the word is right.
  EXPECT_EQ(error_of<ValueError>([&] { StringCommand::one("удалить *[1]", rm()); }),
            "Неверная команда: 'удалить '. Возможно, имелось в виду: 'удалить'.\nСтрока: удалить *[1]");
  // Nothing resembles "exit", so all keys are listed, aliases included. They are sorted by
  // character code: Latin "print" comes first, and "расчет" precedes "расчёт" because ё is coded
  // after the other lower-case letters.
  EXPECT_EQ(error_of<ValueError>([&] { StringCommand::one("exit", rm()); }),
            "Неверная команда: 'exit'.\nДоступные команды: print, анализ, выход, добавить, добавить выключатели, "
            "добавить тег, дтн, дублировать, задать допустимые напряжения, изменить, изменить ключ, импорт, "
            "исправление генераторов, исправление напряжений, исправление схемы, настройки, преобразовать узел в "
            "шину, проверка ветвей, проверка генераторов, проверка напряжений, проверка схемы, расчет, расчёт, "
            "сечение, скрм, снять отметку, схн, текст, удалить, удалить тег, эквивалент.\nСтрока: exit");
}

TEST_F(CommandRunner, ManyStopsAtExitAndWrapsFailures) {
  // Blank and comment lines are passed over and the carriage return is harmless. The exit adds no
  // text of its own to the result.
  EXPECT_EQ(StringCommand::many(rm(), "\n   \n# комментарий\nрасчет\r\nвыход\nудалить [1]"), "Выполнен расчет режима");
  // Node 1 still being there proves that the deletion after the exit did not run.
  EXPECT_EQ(value("node", "name", "ny=1"), Value{std::string("ГРЭС-1 500")});
  // The exit under a false condition does not stop the text.
  EXPECT_EQ(StringCommand::many(rm(), "выход {rgm == False}\n[5: pn=10]"),
            "ПС Северная 220: изменение нагрузки c 60.0 до 10.0");

  // All calls of this helper work on the same model, so edits made before one failure are still
  // there for the next.
  const auto failure = [&](const std::string& text) {
    return error_of<ValueError>([&] { StringCommand::many(rm(), text); });
  };
  // The wrapper names the command that failed and then gives the inner error as the reason.
  EXPECT_EQ(failure("[5: pn=11]\nизменить [999: pn=1]\n[5: pn=12]"),
            "Ошибка выполнения команды.\nКоманда: изменить [999: pn=1]\nПричина: В таблице [node] по выборке [ny=999] "
            "не найдено строк.");
  EXPECT_EQ(value("node", "pn", "ny=5"), Value{11.0});  // no undo, and nothing after the failing line
  // Parsing itself fails here, so there is no command line in the wrapper; the inner message
  // already quotes the line.
  EXPECT_EQ(failure("изменить [1: pn=1"),
            "Ошибка выполнения команды.\nПричина: Ошибка в блоке []: не найдена закрывающая скобка `]`.\nСтрока: "
            "изменить [1: pn=1");
  EXPECT_EQ(failure("изменить [1: ]"),
            "Ошибка выполнения команды.\nКоманда: изменить [1: ]\nПричина: После двоеточия в блоке [...] должны быть "
            "назначения полей в формате «имя_поля=значение» (несколько пар — через «;»). Сейчас правая часть "
            "пуста.\nПараметры команды: [1:]");
  // With no colon, split_parameters_fun returns two empty halves, so the complaint is about empty
  // keys. In the case above the colon is present and only the right half is missing.
  EXPECT_EQ(failure("изменить [1]"), "Ошибка выполнения команды.\nКоманда: изменить [1]\nПричина: Строка с ключами пуста");
  // Empty brackets after a name pass the parser; it is the command that insists on parameters.
  EXPECT_EQ(failure("удалить []"),
            "Ошибка выполнения команды.\nКоманда: удалить []\nПричина: Не указаны параметры для выполнения команды 'удалить'");
  // An unknown field in a condition is an error and does not count as a false condition, which
  // would skip the command silently.
  EXPECT_EQ(failure("изменить [node: pn=1] {1: nope > 0}"),
            "Ошибка выполнения команды.\nКоманда: изменить [node: pn=1] {1: nope > 0}\nПричина: В таблице node "
            "отсутствует поле nope.");
  // A selection the package refuses stops the text with the package's reason.
  EXPECT_TRUE(failure("изменить [node.sta=(: pn=1]").starts_with(
      "Ошибка выполнения команды.\nКоманда: изменить [node.sta=(: pn=1]\nПричина: "));
}

TEST_F(CommandRunner, ConditionsAndCycles) {
  velto::test::LogCapture log;
  // A command whose condition is false returns an empty report and leaves only a log entry, so the
  // next edit still starts from 60.
  EXPECT_EQ(StringCommand::one("изменить [5: pn=10] {season: лет}", rm()), "");
  EXPECT_TRUE(log.contains("Условие не выполняется."));
  // The star asks for a loop, but 10 is a constant, so there is one edit and one report although
  // the season goes on matching.
  EXPECT_EQ(StringCommand::one("изменить [5: pn=10] {season: зим*}", rm()),
            "ПС Северная 220: изменение нагрузки c 60.0 до 10.0");
  // Raised step by step while the condition holds, each step after a fresh regime.
  StringCommand::one("изменить [6: pn=pn+50] {6: pn < 300*}", rm());
  // From 180 the steps give 230, 280 and 330; 280 is still below 300, so the last step goes past
  // the limit.
  EXPECT_EQ(value("node", "pn", "ny=6"), Value{330.0});

  // Other commands repeat as a whole; the cap ends with a warning and a final message.
  const std::string reports = StringCommand::one("снять отметку {1 > 0*}", rm());
  // A thousand reports joined by semicolons have 999 of them between them.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), ';'), 999);
  EXPECT_TRUE(log.contains("остановлена после 1000 повторов", "warning"));
  // The count is read before the next endless loop, which could add a message of its own.
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  // Run on its own, the exit repeats like other commands instead of ending its loop. The 22 bytes
  // are two words of ten bytes each in UTF-8 plus the separator.
  EXPECT_EQ(StringCommand::one("выход {1 > 0*}", rm()).substr(0, 22), "выход; выход");
}

}  // namespace
}  // namespace velto::rastr
