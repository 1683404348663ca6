// Conditions and links on the sample winter-maximum model: the restricted grammar (true, false and
// faults), file-name links without a regime calculation, model-value links from one regime, the
// filter rule over condition rows, and the cut of texts at operators.

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_formulas/condition_expression.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"
#include "support/log_capture.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// The search resumes one byte after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
std::size_t count_of(const std::string& text, const std::string& fragment) {
  std::size_t n = 0;
  for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

class ConditionText : public test::SampleModel {};

// Two cases share this message, because the minus cuts "tags: -41С" down to "tags:", the same link
// as one typed without a value.
constexpr const char* kNoValueInTagsLink =
    "В ссылке на имя файла РМ «tags:» не указано значение. Знаки операций (в том числе «-») в значении не "
    "допускаются: температуру пишите словом, например «минус 41°C».";

// Links are first replaced by their values as text, then the expression is evaluated, which
// explains several cases. The name of node 1 enters without quotes and is refused as an unknown
// word. The sign & binds tighter than a comparison, so "season: зим & 1: vras > 100" joins a
// logical value with a fraction and fails without parentheses. The sign ^ is exclusive or: 2 ^ 3
// is 1.
TEST_F(ConditionText, GrammarTrueFalseAndFaults) {
  struct Case {
    std::string condition;
    std::string expected;  // "true", "false" or the error text
  };
  // A missing row has index -1, so "index > -1" asks whether the row exists. A star before the
  // closing brace is dropped, and an expression with nothing but the star is empty. Positions in
  // messages count from 1. Integer overflow and division by zero are faults, not wrapped or
  // infinite values.
  const Case cases[] = {
      {"{season: зим & max_min: макс & (not tags: tср)}", "true"},
      {"{season: лет & tags: tср}", "false"},
      {"{years: 2024, 2026...2030}", "true"},
      {"{years: 2026, 2026...2029 == False & (ny=1: vras > 125) | (not (ny=1: na == 2))}", "true"},
      {"{1: index > -1}", "true"},
      {"{99: index > -1}", "false"},
      {"{15:vras > 100*}", "true"},
      {"{rgm}", "true"},
      {"{rgm == False}", "false"},
      {"{2 ^ 3 == 1}", "true"},
      {"{1 < 2 < 3}", "true"},
      {"{3 > 2 > 2}", "false"},
      {"{(1 =< 2) & True}", "true"},
      {"{not not True}", "true"},
      {"{'a' < 'b'}", "true"},
      {"{'a' == 1}", "false"},
      {"{1e-05 > 0 | False}", "true"},
      {"{-(2 - 5) * 2 / 3 == 2}", "true"},
      {"{1: name == 'ПС'}",
       "Ошибка в условии: {1: name == 'ПС'}. Недопустимое слово «ГРЭС» (позиция 1): допускаются только числа, True, "
       "False, тексты в кавычках и операторы"},
      {"{season: зим & 1: vras > 100}", "Ошибка в условии: {season: зим & 1: vras > 100}. Оператор «&» не применим к "
                                        "значениям типов логическое и дробное"},
      {"{True == not False}", "Ошибка в условии: {True == not False}. Неожиданный элемент «not» (позиция 9)"},
      {"{'a' < 1}", "Ошибка в условии: {'a' < 1}. Оператор «<» не применим к значениям типов текст и целое"},
      {"{10 / 0 > 1}", "Ошибка в условии: {10 / 0 > 1}. Деление на ноль"},
      {"{9223372036854775807 + 1 > 0}",
       "Ошибка в условии: {9223372036854775807 + 1 > 0}. Переполнение целого числа в операции «+»"},
      {"{(1 > 0}", "Ошибка в условии: {(1 > 0}. Не закрыта скобка «(»"},
      {"{1 > 0)}", "Ошибка в условии: {1 > 0)}. Неожиданный элемент «)» (позиция 6)"},
      {"{*}", "Ошибка в условии: {*}. Пустое выражение"},
      {"{}", "Ошибка в условии {}"},
      {"{1 > 0", "Ошибка в условии {1 > 0"},
      // A file-name link with nothing after its colon must not pass every model.
      {"{tags:}", kNoValueInTagsLink},
      // The minus cuts the value off: the message says how to write it.
      {"{tags: -41С}", kNoValueInTagsLink},
      {"{1: nope > 0}", "В таблице node отсутствует поле nope."},
      {"{node.na=1: pn > 0}", "В таблице node по выборке na=1 найдено 7 строк"},
      {"{Промплощадка: 1 > 0}",
       "Ошибка формата ключа 'Промплощадка'. Допустимые варианты: 'ny=11', 'g=5', 'Num=7', '15', '15,20[,np]', "
       "'table.field=value' или 'table'."},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      // Outcome and error text share one string, so the table can mix them. Catching the common
      // base class also lets in errors raised by the row lookup, such as an unknown field or a key
      // that matches 7 rows.
      got = rm().cond->check_conditions(c.condition) ? "true" : "false";
    } catch (const std::exception& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.expected) << c.condition;
  }
}

TEST_F(ConditionText, FileNameConditionsCalculateNoRegime) {
  velto::test::LogCapture log;
  // The braces are optional here. Season, maximum and tags are taken from the file name, so no
  // calculation may appear in the log.
  EXPECT_TRUE(rm().cond->check_conditions("season: зим & max_min: макс & (not tags: tср)"));
  EXPECT_FALSE(log.contains("Расчет режима"));
  EXPECT_TRUE(rm().cond->check_conditions("{(1: index > -1) & (2: index > -1) & (ny=1: vras > 0)}"));
  // Three links read the model, yet the calculation is logged once: the first of them triggers it
  // and the others use the same regime.
  EXPECT_EQ(count_of(log.text(), "Расчет режима: для определения значения для"), 1u);
}

// Unbounded recursion on such input could exhaust the stack and end the process, so depth has to
// be refused with an ordinary error. A run of 5000 unary minus signs nests as deeply as
// parentheses do and meets the same limit.
TEST_F(ConditionText, DeepNestingIsAFaultNotACrash) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_NE(error_of<ValueError>([&] { rm().cond->check_conditions(deep); }).find("вложенность"), std::string::npos);
  EXPECT_NE(error_of<ValueError>([&] { rm().cond->check_conditions(std::string(5000, '-') + "1"); }).find("вложенность"),
            std::string::npos);
}

TEST_F(ConditionText, FilterRows) {
  const Conditions& cond = *rm().cond;
  // Text without any condition row sets no restriction, so the model passes.
  EXPECT_TRUE(cond.check_any_in_many_conditions("# только комментарий\nстрока без скобок"));
  // The first row holds, so the broken second row is never evaluated.
  EXPECT_TRUE(cond.check_any_in_many_conditions("{season: зим}  # зима\n{bad"));
  // Rows are alternatives: one true row is enough, and the result is false when each row is false.
  EXPECT_TRUE(cond.check_any_in_many_conditions("{season: лет}\n{season: зим}"));
  EXPECT_FALSE(cond.check_any_in_many_conditions("{season: лет}\n{years: 2030}"));
  // The first row is false here, so the faulty second row is reached and its error comes out.
  EXPECT_EQ(error_of<ValueError>([&] { cond.check_any_in_many_conditions("{season: лет}\n{}"); }),
            "Ошибка в условии {}");

  // A row is kept if braces remain after the text from # onward is cut off, and it is trimmed at
  // both ends. Text before the brace stays, as in "x {b}", while "none # {c}" is dropped because
  // its braces stand in the comment.
  EXPECT_EQ(Conditions::gen_rows_conditions(" {a} # c\n\n x {b}\nnone # {c}\r\n"),
            (std::vector<std::string>{"{a}", "x {b}"}));
  EXPECT_EQ(Conditions::get_from_curly_braces("x { season: зим } y"), "season: зим");
  // Text without braces comes back whole, and so a bare condition can be given as well.
  EXPECT_EQ(Conditions::get_from_curly_braces("без скобок"), "без скобок");
  EXPECT_TRUE(Conditions::only_file_name_in_filter("{season: зим & (not tags: tср)}\n{years: 2026}"));
  EXPECT_TRUE(Conditions::only_file_name_in_filter("# нет строк"));
  // One row that needs the model is enough for false, even beside a row on the file name; "rgm"
  // counts as such a need although it has no colon.
  EXPECT_FALSE(Conditions::only_file_name_in_filter("{season: зим}\n{rgm}"));
  EXPECT_FALSE(Conditions::only_file_name_in_filter("{1: index > -1}"));
  // The sizes are fixed on purpose: an example added or removed needs the matching count changed
  // here.
  EXPECT_EQ(Conditions::EXAMPLE_NAME_RM().size(), 11u);
  EXPECT_EQ(Conditions::EXAMPLE().size(), 15u);
  EXPECT_EQ(Conditions::EXAMPLE().back(), "# операторы: + - () & | * / == != > < <= =< >= => not True False");
}

TEST_F(ConditionText, LinksAreCutAtOperatorsAndReplacedLongestFirst) {
  // The text is cut at operators and parentheses, and a piece with a colon is a link. Thus 10.5
  // and "ip.uhom" are left out, while "15,16,2:r" stays whole because commas do not cut.
  EXPECT_EQ(gen_formula_i("(10.5+15,16,2:r)*ip.uhom"), std::vector<std::string>{"15,16,2:r"});
  EXPECT_EQ(gen_formula_i("(10.5 + 2: pn + g=7: P + Load.Num=5: P) * uhom"),
            (std::vector<std::string>{"2: pn", "g=7: P", "Load.Num=5: P"}));
  EXPECT_EQ(gen_formula_i("tags: -41С"), std::vector<std::string>{"tags:"});
  EXPECT_EQ(gen_formula_i("rgm == False"), std::vector<std::string>{"rgm"});
  // The sign "=<" is cut as one operator, but "<=" is cut at "<" and leaves "=b".
  EXPECT_EQ(cut_at_operators("a<=b"), (std::vector<std::string>{"a", "=b"}));
  EXPECT_EQ(cut_at_operators("a=<b == c"), (std::vector<std::string>{"a", "b", "c"}));
  // Operators are found as plain text, without regard to word borders, so "not" also cuts inside a
  // longer word.
  EXPECT_EQ(cut_at_operators("knot1"), (std::vector<std::string>{"k", "1"}));

  // The short link "1: pn" is also the tail of "11: pn". Replacing it first would turn the second
  // link into "10.0", so the longer link goes first and gives 90.0.
  EXPECT_EQ(replace_links(rm(), "1: pn + 11: pn"), "0.0 + 90.0");
  EXPECT_EQ(replace_links(rm(), "years: 2025 | season: зим"), "False | True");
  // The index counts from zero, so node 5 is the fifth row and gives 4. Texts are inserted without
  // quotes.
  EXPECT_EQ(replace_links(rm(), "5: index + 1: name"), "4 + ГРЭС-1 500");
  EXPECT_EQ(replace_links(rm(), "rgm == False"), "True == False");
  EXPECT_EQ(replace_links(rm(), "без ссылок"), "без ссылок");
  EXPECT_EQ(error_of<ValueError>([&] { get_bool_by_name_rm(rm(), "tags: a: b"); }),
            "Ошибка формата ссылки «tags: a: b»: ожидается одно двоеточие между ключом и полем");
  EXPECT_EQ(get_val_by_short_key(rm(), "g=4: P"), Value{100.0});
  // A key that matches no row gives index -1 and raises no error, which the existence checks in
  // conditions rely on.
  EXPECT_EQ(get_val_by_short_key(rm(), "99: index"), Value{std::int64_t{-1}});
}

TEST(LinkValueText, ShortestRoundTripForms) {
  EXPECT_EQ(link_value_text(true), "True");
  EXPECT_EQ(link_value_text(std::int64_t{5}), "5");
  // The ".0" keeps the value a fraction when the expression is read again; without it 110 would be
  // read as an integer.
  EXPECT_EQ(link_value_text(110.0), "110.0");
  EXPECT_EQ(link_value_text(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(link_value_text(1e-05), "1e-05");
  EXPECT_EQ(link_value_text(1e16), "1e+16");
  // Empty text becomes 0, so the expression keeps an operand in that place.
  EXPECT_EQ(link_value_text(std::string()), "0");
  EXPECT_EQ(link_value_text(std::string("ПС")), "ПС");
}

TEST(ConditionExpression, NeverCrashesOnAnyText) {
  // The pieces include a lone byte that is not valid UTF-8, a Cyrillic letter, an unfinished
  // number and the largest 64-bit integer, which overflows as soon as something is added to it.
  const std::string pieces[] = {"(", ")", "not", "True", "False", "'", "\"", "1", "1.5", "1e", ".5", "-", "+", "*",
                                "/", "&", "|", "^", "==", "!=", "<", "<=", "=<", ">", ">=", "=>", " ", "ы", "\xff",
                                "9223372036854775807", "=", "!"};
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced. Unsigned
  // arithmetic wraps by definition, which the generator step needs.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int n = static_cast<int>(seed % 10);
    for (int k = 0; k < n; ++k) {
      seed = seed * 1103515245u + 12345u;
      // The lowest bits of such a generator repeat with short periods, so the piece is chosen from
      // the higher ones.
      text += pieces[(seed >> 8) % std::size(pieces)];
    }
    // This extra step is what moves on after an empty text: when seed % 10 is 0 the inner loop
    // does not run, and the seed would otherwise stay the same for the remaining rounds.
    seed = seed * 1103515245u + 12345u;
    // ConditionFault is the one accepted failure; an exception of another type leaves the loop and
    // fails the test.
    try {
      (void)evaluate_condition_expression(text);
    } catch (const ConditionFault&) {
    }
  }
}

}  // namespace
}  // namespace velto::rastr
