/*
 * Selection texts are passed to validate_rastr_selection, which answers with a validity flag and
 * the text of the first error. A table of cases drives one parameterized test for accepted and
 * refused texts, comparing whole messages with their positions. Separate tests cover values that
 * are not text, the nesting limit, and compile_expression, which reports the same kind of error by
 * throwing. The cases share no state and can run in any order.
 */
#include "core/rastr_expr/selection_validator.h"

#include <gtest/gtest.h>

#include <string>

#include "core/rastr_expr/program.h"
#include "core/rastr_expr/syntax_error.h"

namespace velto::rastr_expr {
namespace {

struct Case {
  std::string text;
  std::string error;  // empty: valid
};

class CheckerCases : public ::testing::TestWithParam<Case> {};

TEST_P(CheckerCases, GivesTheFirstErrorWithItsPosition) {
  const Case& c = GetParam();
  const SelectionCheck check = validate_rastr_selection(c.text);
  if (c.error.empty()) {
    // When a valid text is refused, the checker's own message is printed to show why.
    EXPECT_TRUE(check.valid) << c.text << " -> " << check.error;
  } else {
    EXPECT_FALSE(check.valid) << c.text;
    EXPECT_EQ(check.error, c.error) << c.text;
  }
}

// Positions start at 1. An error at the end of the text points one past it: "(na=1" has 5
// characters and gives 6. Outer blanks are dropped before counting, so "  x>" gives 3, as "x>"
// would. An unknown function is reported at its bracket, "foo(1)" at 4, while a number out of
// range is reported at its first digit: the minus before 2.5e400 is not part of it. Errors in a
// list that starts with "=" carry no position.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckerCases,
    ::testing::Values(
        Case{"", ""}, Case{"   ", ""}, Case{"na=1 & uhom>100", ""}, Case{"ip.uhom>100", ""},
        Case{"if(na=1) 1 : 0", ""}, Case{"x ~ 5", ""}, Case{"sel", ""}, Case{"#dp", ""}, Case{"#dp()", ""},
        Case{"=1,5-10, 20", ""}, Case{"SQRT(4)", ""}, Case{"2.5e-3", ""}, Case{"a.b.c", ""},
        Case{"“typographic” = name", ""}, Case{"\"a\\\"b\" = name", ""}, Case{"5. + .5", ""},
        Case{"IF(sta) 1 : if(x) 2 : 3", ""}, Case{"узел_1 > 0", ""},
        Case{"tip>1 & !sta  & sel & (abs(dr_p)>0.01) & dr_p>0", ""},
        Case{"=", "После «=» ожидается номер или диапазон номеров"},
        Case{"=1,,2", "Пустой элемент в списке номеров"},
        Case{"=1-", "Фрагмент «1-» должен быть номером или диапазоном вида 100-200"},
        Case{"uhom>110,5", "Дробная часть числа отделяется точкой, не запятой (позиция 9)"},
        Case{"(na=1", "Не закрыта скобка «(» (позиция 6)"},
        Case{"na=1)", "Лишняя закрывающая скобка «)» (позиция 5)"},
        Case{"foo(1)", "Неизвестная функция «foo» (позиция 4)"},
        Case{"sum(node, pn)", "Функция «sum» принимает 3 арг., получено 2 (позиция 13)"},
        Case{"abs(1 2)", "Функция «abs» должна закрываться «)» (позиция 7)"},
        Case{"#dp(1)", "Специальная функция «#dp» не принимает параметры (позиция 1)"},
        Case{"#xyz", "Неизвестная специальная функция «#xyz» (позиция 1)"},
        Case{"# dp", "После «#» ожидается имя специальной функции (позиция 1)"},
        Case{"1e", "В экспоненте числа ожидается цифра (позиция 3)"},
        // A number a double cannot hold is an error, not a zero.
        Case{"pn > 1e308", ""}, Case{"pn > 1e999", "Число «1e999» вне допустимого диапазона (позиция 6)"},
        Case{"pn > 0 & qn < -2.5e400", "Число «2.5e400» вне допустимого диапазона (позиция 16)"},
        Case{"'abc'", "Недопустимый символ «'» (позиция 1)"},
        Case{"\"abc", "Строковая константа не закрыта кавычкой (позиция 1)"},
        Case{"(a+b).x", "Оператор «.» можно применять только к идентификатору (позиция 6)"},
        Case{"a.(b)", "После «.» ожидается имя столбца (позиция 3)"},
        Case{"a==b", "Ожидалось значение, идентификатор или функция (позиция 3)"},
        Case{"a<>b", "Ожидалось значение, идентификатор или функция (позиция 3)"},
        Case{"if na=1", "После if ожидается «(» (позиция 4)"},
        Case{"if(na=1 1 : 0", "Условие if должно закрываться «)» (позиция 9)"},
        Case{"if(na=1) 1 0", "В if ожидается разделитель вариантов «:» (позиция 12)"},
        Case{"5.uhom", "Ожидался оператор, найдено «uhom» (позиция 3)"},
        Case{"  x>", "Ожидалось значение, идентификатор или функция (позиция 3)"},
        // Positions count characters, not bytes.
        Case{"узел=1)", "Лишняя закрывающая скобка «)» (позиция 7)"},
        Case{"имя $", "Недопустимый символ «$» (позиция 5)"}));

TEST(Checker, RefusesAValueThatIsNotText) {
  // A number and an empty value get the same message, without a position, as there is no text to
  // point into.
  EXPECT_EQ(validate_rastr_selection(Value{std::int64_t{5}}).error, "Строка выборки должна быть строкой");
  EXPECT_EQ(validate_rastr_selection(Value{}).error, "Строка выборки должна быть строкой");
  EXPECT_TRUE(validate_rastr_selection(Value{std::string("ny=1")}).valid);
}

TEST(Checker, NestingDeeperThanTheLimitIsAnErrorWhereItIsExceeded) {
  // Builds depth opening brackets, a 1 and as many closing ones: nested(2) is "((1))".
  auto nested = [](int depth) {
    std::string text(static_cast<std::size_t>(depth), '(');
    text += '1';
    text.append(static_cast<std::size_t>(depth), ')');
    return text;
  };
  // The limit itself is still allowed. One level more fails at position 201, the first bracket
  // beyond the 200 levels.
  EXPECT_TRUE(validate_rastr_selection(nested(kMaxNesting)).valid);
  const std::string deep = nested(kMaxNesting + 1);
  EXPECT_EQ(validate_rastr_selection(deep).error,
            "Слишком глубокая вложенность выражения (более 200 уровней) (позиция 201)");
  // Each "!" nests the operand after it, so a long run must end in an error too, rather than in
  // recursion 5000 levels deep.
  std::string nots(5000, '!');
  nots += 'x';
  EXPECT_FALSE(validate_rastr_selection(nots).valid);
  // Long flat chains are no nesting.
  std::string chain = "a";
  // Every "+a" stays on the same level, so 20000 of them do not count towards the limit.
  for (int i = 0; i < 20000; ++i) chain += "+a";
  EXPECT_TRUE(validate_rastr_selection(chain).valid);
}

TEST(Checker, ErrorsCarryTheirPosition) {
  try {
    // The same text as in the table, where the message says position 5: the exception gives that
    // number on its own, also counted from 1.
    compile_expression("na=1)");
    FAIL();
  } catch (const SelectionSyntaxError& e) {
    EXPECT_EQ(e.position(), std::size_t{5});
  }
}

}  // namespace
}  // namespace velto::rastr_expr
