/*
 * Checks how titles and table name patterns typed as plain text are split into parts. Appendix and
 * section titles give a leading text, a letter or number, its base and the remaining text, with an
 * optional parent before " / ". Table patterns give a start number and a base, and produce
 * captions by replacing the bracketed number. Titles that don't fit are kept whole as text,
 * whereas a pattern that doesn't fit raises a ValueError.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/explanatory_notes/core/table_name_pattern.h"
#include "domain/explanatory_notes/core/title_config_string.h"

namespace velto {
namespace {

// `letter` is the full mark and `letter_base` its part before the first dot, so "В.1" gives "В"
// and "1.2.3" gives "1".
struct TitleCase {
  const char* input;
  const char* start_text;
  const char* letter;
  const char* letter_base;
  const char* base_text;
};

// Takes the common base type so that it serves both kinds of title. The input is printed on
// failure to tell which row of the table broke.
void expect_parts(const BaseTitleItem& item, const TitleCase& c) {
  EXPECT_EQ(item.start_text, c.start_text) << c.input;
  EXPECT_EQ(item.letter, c.letter) << c.input;
  EXPECT_EQ(item.letter_base, c.letter_base) << c.input;
  EXPECT_EQ(item.base_text, c.base_text) << c.input;
}

TEST(TitleAppendix, LetterInBracketsOrBetweenBlanks) {
  // Without brackets the letter needs a word before it and text after it, so "Приложение Г" is not
  // split. A digit, "Ё" or a small letter is no mark either. In these cases the whole input lands
  // in `start_text` and the other parts stay empty.
  const TitleCase cases[] = {
      {"Приложение [В] Описание документа", "Приложение", "В", "В", "Описание документа"},
      {"Приложение [В.1] Подраздел описания", "Приложение", "В.1", "В", "Подраздел описания"},
      {"Приложение Г Технические характеристики", "Приложение", "Г", "Г", "Технические характеристики"},
      {"  Appendix B Data  ", "Appendix", "B", "B", "Data"},
      {"Приложение [В]", "Приложение", "В", "В", ""},
      {"Приложение Г", "Приложение Г", "", "", ""},
      {"Г Технические характеристики", "Г Технические характеристики", "", "", ""},
      {"Приложение [1] Текст", "Приложение [1] Текст", "", "", ""},
      {"Приложение Ё Текст", "Приложение Ё Текст", "", "", ""},
      {"Приложение в Текст", "Приложение в Текст", "", "", ""},
  };
  for (const auto& c : cases) {
    const TitleAppendix title = TitleAppendix::from_raw(c.input);
    expect_parts(title, c);
    EXPECT_FALSE(title.base_title_appendix.has_value()) << c.input;
  }
  // The parts are joined with blanks even when they are empty, hence the two at the end.
  EXPECT_EQ(TitleAppendix::from_raw("Приложение Г").get_full_text(), "Приложение Г  ");
}

TEST(TitleAppendix, ParentBeforeSlash) {
  const TitleAppendix title = TitleAppendix::from_raw("Приложение В Основное / Приложение В.1 Детали");
  // The part after the slash becomes the title itself and is also kept unsplit in `parent_text`;
  // the part before it is parsed into the nested base title.
  expect_parts(title, {"", "Приложение", "В.1", "В", "Детали"});
  EXPECT_EQ(title.parent_text, "Приложение В.1 Детали");
  ASSERT_TRUE(title.base_title_appendix.has_value());
  EXPECT_EQ(title.base_title_appendix->letter, "В");
  EXPECT_EQ(title.base_title_appendix->base_text, "Основное");
  // Only the first " / " splits.
  const TitleAppendix nested = TitleAppendix::from_raw("Приложение А / Приложение А.1 Схема / вариант");
  EXPECT_EQ(nested.base_text, "Схема / вариант");
}

TEST(TitleSection, NumberInBracketsOrBeforeABlank) {
  // Any number followed by a blank counts, even inside a phrase: "Расчет на 2030 год" is split at
  // 2030. A dot right after the number, as in "1.1. Текст", prevents the match.
  const TitleCase cases[] = {
      {"[1] Расчет конструкций", "", "1", "1", "Расчет конструкций"},
      {"[1.1] Исходные данные", "", "1.1", "1", "Исходные данные"},
      {"2 Методика расчета", "", "2", "2", "Методика расчета"},
      {"Расчет на 2030 год", "Расчет на", "2030", "2030", "год"},
      {"1.2.3   Подробности", "", "1.2.3", "1", "Подробности"},
      {"1.1. Текст", "1.1. Текст", "", "", ""},
      {"Без номера", "Без номера", "", "", ""},
  };
  for (const auto& c : cases) expect_parts(TitleSection::from_raw(c.input), c);

  const TitleSection child = TitleSection::from_raw("1 Основной раздел / 1.1 Подраздел");
  expect_parts(child, {"", "", "1.1", "1", "Подраздел"});
  ASSERT_TRUE(child.base_title_section.has_value());
  EXPECT_EQ(child.base_title_section->letter, "1");
  // The leading blank comes from the empty start text, which is still followed by a separator.
  EXPECT_EQ(TitleSection::from_raw("[1] Расчет").get_full_text(), " 1 Расчет");
}

TEST(NameTablePattern, StartNumberBaseAndCaptions) {
  // The base is what stands between the first word and the bracket, as "В." in "Таблица В.[1]". It
  // is empty when no word precedes it, as in "В.[1]", or when two blanks do. With several brackets
  // the first gives the start number, but all are replaced: "Табл [1] и [2]" becomes "Табл 5 и 5".
  const struct {
    const char* pattern;
    const char* base;
    std::int64_t start;
    const char* caption_5;
  } cases[] = {
      {"Таблица [1] - Баланс реактивной мощности, Мвар", "", 1, "Таблица 5 - Баланс реактивной мощности, Мвар"},
      {"Таблица В.[1] - Сводные данные.", "В.", 1, "Таблица В.5 - Сводные данные."},
      {"И 2[1]", "2", 1, "И 25"},
      {"В.[1]", "", 1, "В.5"},
      {"Таблица  В.[3]", "", 3, "Таблица  В.5"},
      {"Табл [1] и [2]", "", 1, "Табл 5 и 5"},
      {"  Таблица Г.[12] – итог  ", "Г.", 12, "Таблица Г.5 – итог"},
  };
  for (const auto& c : cases) {
    const NameTablePattern pattern(c.pattern);
    EXPECT_EQ(pattern.base_name_num_table(), c.base) << c.pattern;
    EXPECT_EQ(pattern.start_num_table(), c.start) << c.pattern;
    EXPECT_EQ(pattern.replace_num("5"), c.caption_5) << c.pattern;
  }
  // The replacement is literal text.
  EXPECT_EQ(NameTablePattern("Т [1]").replace_num("$1"), "Т $1");
}

TEST(NameTablePattern, RefusesPatternsWithoutBracketedNumber) {
  const std::string hint =
      "Ожидается непустая строка с номером в квадратных скобках, например: \"Таблица [1]\", \"И 2[1]\", \"В.[1]\".";
  try {
    // Blanks alone count as an empty pattern and get their own message.
    NameTablePattern("   ");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(std::string(e.what()), "Шаблон имени таблицы пуст. " + hint);
  }
  try {
    // The second argument says where the pattern is set and is added at the end of the message.
    // The pattern is quoted untrimmed, so its leading blank stays visible.
    NameTablePattern(" Таблица 1", "панель «БРМ», поле «Название таблицы 1»");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(std::string(e.what()), "Неверный формат шаблона имени таблицы: ' Таблица 1'. " + hint +
                                         " Настройка: панель «БРМ», поле «Название таблицы 1».");
  }
}

}  // namespace
}  // namespace velto
