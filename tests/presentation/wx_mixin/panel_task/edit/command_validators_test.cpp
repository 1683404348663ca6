/*
 * Runs the checks for the editable blocks of a command through tables of cases. validate_params_a
 * and validate_params_b pick a check by command name for the left and right part of the
 * parameters, while validate_condition applies one set of rules whatever the command. They return
 * nothing when the text passes and a message for the user when it does not. The last two tests
 * turn to the lookup tables: their entries must lead to an existing check, and odd input must not
 * make a check throw.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/command_validators.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using gui::validate_condition;
using gui::validate_params_a;
using gui::validate_params_b;

struct Case {
  std::string command;
  std::string text;
  std::optional<std::string> message;  // nothing: passes; "*": any message
};

// Compares one result with its case in one of three ways. The side, command and text go into the
// failure output because all cases fail at these same few lines.
void expect(const std::optional<std::string>& got, const Case& each, const char* side) {
  if (!each.message) {
    EXPECT_FALSE(got.has_value()) << side << " " << each.command << " [" << each.text << "]: " << got.value_or("");
  } else if (*each.message == "*") {
    EXPECT_TRUE(got.has_value()) << side << " " << each.command << " [" << each.text << "]";
  } else {
    EXPECT_EQ(got.value_or("<none>"), *each.message) << side << " " << each.command << " [" << each.text << "]";
  }
}

TEST(CommandValidators, LeftParts) {
  // The command name is matched without regard to case, and an unknown command passes with any
  // text, even "((". Blank text passes too, but " ; ;" fails, having separators and no selection
  // between them. For print, "/" parts the sections and ":" parts keys from fields, so "2:" lacks
  // fields and ":r" lacks keys. The quoted fragment has its blanks removed: "2,4 r" is reported as
  // «2,4r».
  const std::vector<Case> cases{
      {"изменить", "node.na=1; vetv", std::nullopt},
      {"изменить", " ; ;", "Не указано ни одной выборки"},
      {"изменить", "zz=5", "*"},
      {"Изменить", "15,20", std::nullopt},
      {"проверка схемы", "n g v", std::nullopt},
      {"проверка схемы", "ngx", "Допустимы только буквы n, g, v (узлы, генераторы, ветви)"},
      {"добавить", "node", std::nullopt},
      {"добавить", "node; vetv", "Ожидается имя одной таблицы"},
      {"добавить выключатели", "key=3,5", std::nullopt},
      {"добавить выключатели", "a=1; b=2", "Не указан обязательный параметр key=…"},
      {"print", "2,4: r; x; b  /  2; 5: pn; qn  /  sechen.ns=2: psech", std::nullopt},
      {"print", "2,4 r", "Секция «2,4r»: ожидается формат «ключи:поля»"},
      {"print", "/", "Не указаны секции вывода"},
      {"print", ":r", "Секция «:r»: не указаны ключи"},
      {"print", "2:", "Секция «2:»: не указаны поля"},
      {"импорт", "папка: (I:\\МДП); таблица: node; тип:2; поле: pn, qn; выборка:", std::nullopt},
      {"импорт", "диск: (I:\\МДП); таблица: node", "Ожидается «папка» или «файл»"},
      {"импорт", "папка: I:\\МДП; таблица: node", "Ожидается путь в круглых скобках, например: (I:\\pop);таблица:node"},
      {"импорт", "папка: (); таблица: node", "Ожидается путь в круглых скобках, например: (I:\\pop);таблица:node"},
      {"импорт", "папка: (  ); таблица: node", "Путь в скобках не может быть пустым"},
      {"импорт", "папка: (I:\\a); таблица node", "Фрагмент «таблицаnode» не распознан: ожидается «ключ:значение»"},
      {"импорт", "папка: (I:\\a); цвет: 1", "Неизвестный ключ «цвет»: таблица, тип, поле или выборка"},
      {"импорт", "папка (путь)", "Ожидается «папка:…» или «файл:…»"},
      {"дтн", "10", std::nullopt},
      {"дтн", "-5.5", std::nullopt},
      {"дтн", "10,5", "Ожидается число (температура °C)"},
      {"анализ", "-", std::nullopt},
      {"текст", "node: name, dname; vetv: dname", std::nullopt},
      {"текст", "node", "Фрагмент «node» не распознан: ожидается формат «таблица:поля», несколько пар разделяются «;»"},
      {"текст", ":name", "Фрагмент «:name»: не указано имя таблицы перед «:»"},
      {"текст", "node:", "Фрагмент «node:»: не указаны поля после «:»"},
      {"добавить тег", "тег {x}", "Тег не может содержать скобки «[]» или «{}»"},
      {"скрм", "na=1 &", "*"},
      {"выход", "что угодно [", std::nullopt},
      {"неизвестная", "((", std::nullopt},
      {"изменить", "   ", std::nullopt},
  };
  for (const Case& each : cases) expect(validate_params_a(each.command, each.text), each, "A");
}

TEST(CommandValidators, RightParts) {
  // The voltage fields may be separated by "," or ";" but are case-sensitive, so "UMAX" fails. A
  // bus needs two or three values: "101=1,2" passes and "101=1" does not.
  const std::vector<Case> cases{
      {"изменить", "pn = pn * 0.8; qn = qn * 0.8", std::nullopt},
      {"изменить", "pn", "*"},
      {"задать допустимые напряжения", "umax, umax_av, umin, umin_av", std::nullopt},
      {"задать допустимые напряжения", "umax; umax_av; umin; umin_av", std::nullopt},
      {"задать допустимые напряжения", "UMAX",
       "Неизвестное поле «UMAX»: допустимы umax, umax_av, umin, umin_av"},
      {"задать допустимые напряжения", " ; , ", "Укажите поля: umax, umin, umin_av, umax_av"},
      {"преобразовать узел в шину", "101=1,2; groupid=3", std::nullopt},
      {"преобразовать узел в шину", "101=1",
       "Ошибка формата в \"101=1\". Ожидается: номер_шины=ip,iq или номер_шины=ip,iq,np"},
      {"дублировать", "ny=5", std::nullopt},
      {"удалить", "что угодно", std::nullopt},
  };
  for (const Case& each : cases) expect(validate_params_b(each.command, each.text), each, "B");
}

TEST(CommandValidators, Conditions) {
  // Brackets are checked in order, not just counted: "ny=1: vras > 125) & (rgm" has one of each,
  // but the ")" comes first and closes nothing, so it is reported as extra. Blanks between two
  // operators do not hide the doubling. The command stays empty because validate_condition takes
  // only the text.
  const std::vector<Case> cases{
      {"", "15:vras > 100*", std::nullopt},
      {"", "ny=1: vras > 125", std::nullopt},
      {"", "years: 2024, 2026...2030", std::nullopt},
      {"", "season: зим & (not tags: tср)", std::nullopt},
      {"", "(ny=1: vras > 125", "Не закрыта скобка «(» (не хватает: 1)"},
      {"", "ny=1: vras > 125) & (rgm", "Лишняя закрывающая скобка «)»"},
      {"", "rgm & | rgm", "Двойной логический оператор"},
      {"", "rgm &   & rgm", "Двойной логический оператор"},
      {"", "& rgm", "Условие не может начинаться с «&» или «|»"},
      {"", "rgm |", "Условие не может заканчиваться на «&» или «|»"},
      {"", "( & rgm)", "Оператор «&» / «|» сразу после открывающей скобки"},
      {"", "(rgm & )", "Оператор «&» / «|» перед закрывающей скобкой"},
      {"", "rgm & ()", "Пустые скобки «()»"},
      {"", "not", "Оператор «not» без операнда"},
      {"", "rgm & (not )", "Оператор «not» без операнда"},
      {"", ": vras > 1", "Фрагмент «: vras»: не указана выборка"},
      {"", "ny=1: > 1", "Фрагмент «ny=1:»: не указано поле"},
      {"", "season: ", "*"},
      {"", "zz=1: vras > 1", "*"},
      {"", "  ", std::nullopt},
  };
  for (const Case& each : cases) expect(validate_condition(each.text), each, "cond");
}

TEST(CommandValidators, TablesNameEveryKindAndCommand) {
  EXPECT_EQ(gui::PARAMS_A_VALIDATORS.size(), 27u);
  EXPECT_EQ(gui::PARAMS_B_VALIDATORS.size(), 6u);
  // The two tables differ in length, so both are copied into vectors for one loop to walk.
  for (const auto& table : {std::vector<gui::CommandCheck>(gui::PARAMS_A_VALIDATORS.begin(), gui::PARAMS_A_VALIDATORS.end()),
                            std::vector<gui::CommandCheck>(gui::PARAMS_B_VALIDATORS.begin(), gui::PARAMS_B_VALIDATORS.end())})
    for (const gui::CommandCheck& entry : table) {
      // A table entry refers to its check by the value of kind, which the compiler does not match
      // against VALIDATOR_FUNCS, so a mistyped kind has to be found at run time.
      const bool found = std::any_of(gui::VALIDATOR_FUNCS.begin(), gui::VALIDATOR_FUNCS.end(),
                                     [&](const gui::ValidatorKind& kind) { return kind.kind == entry.kind; });
      EXPECT_TRUE(found) << entry.command;
    }
}

TEST(CommandValidators, NoCheckRaises) {
  // Unclosed brackets, lone separators, half a number and bytes that are not valid UTF-8. The
  // checks are called directly, not by command name, so each kind also gets text shaped for
  // another. Only the absence of an exception is tested, not the message.
  const std::vector<std::string> odd{"[", "((", "=", ":", ";;", "#", "\xff\xfe", "a:b:c", "()", "1,2,3,4,5", "ny=: x",
                                     "/ / :", "((((", "not not", "=1-", "(I:\\a", "years:"};
  for (const gui::ValidatorKind& kind : gui::VALIDATOR_FUNCS)
    for (const std::string& text : odd) EXPECT_NO_THROW(kind.check(text)) << kind.kind << " " << text;
  for (const std::string& text : odd) EXPECT_NO_THROW(validate_condition(text)) << text;
}

}  // namespace
}  // namespace velto::test
