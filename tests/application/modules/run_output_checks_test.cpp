// The checks of run outputs catch what a wrong document shows: numbers of diverged regimes, integers
// made of non-numbers, and loadings within their limits named as violations.

#include <gtest/gtest.h>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/run_output_checks.h"
#include "support/temp_dir.h"
#include "core/text/path_text.h"

namespace velto::test {
namespace {

// Each row pairs a text with whether text_number_faults must report something; the loop compares
// only whether the result is empty, so a row doesn't fix how many faults are found or how they are
// worded.
TEST(RunOutputChecks, ImpossibleNumbersInTextsAreFound) {
  struct Case {
    const char* text;
    bool fault;
  };
  // The rows work as near pairs. The digits 80111878147 pass inside a path but are a fault after
  // "Папка", and an exponent is caught with a decimal point (9.7e55) as well as a comma (3,2e54).
  // "Информация" and "Финансирование" hold the Cyrillic letters of "инф" and "нан" and must still
  // pass as ordinary words.
  const Case cases[] = {
      {"Ток 4061 А в СРС 2611.2.1 от 17.12.2026", false},
      {"напряжение 114,41 кВ", false},
      {"Ток -9223372036854775808 А", true},
      {"Ток 9.7e55 А", true},
      {"Ток 3,2e54 А", true},
      {"Загрузка nan %", true},
      {"Переток -inf МВт", true},
      {"Информация о РМ", false},
      {"Финансирование", false},
      {"/tmp/velto-source-80111878147/rm/calc/2026-12-17 11_51_02.98/Рисунки rg2", false},
      {"Папка 80111878147", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!text_number_faults(c.text, "note").empty(), c.fault) << c.text;
}

// A sentence is a fault when the value it states does not breach the limit it names. For loadings
// and flows the breach lies above the limit: 858 А against 825 А passes, 721 А against 3490 А does
// not. For МДН and АДН it lies below: 177 кВ under 195 кВ passes, 200 кВ does not. Reaching the
// limit exactly, as 610 А of 610 А, is no breach.
TEST(RunOutputChecks, OnlyLoadingsOverTheirLimitPassAsViolations) {
  struct Case {
    const char* sentence;
    bool fault;
  };
  // One exceeded limit is enough: 1456 А is over ДДТН = 1300 А, so the sentence passes although it
  // is only 95 % of АДТН. Where the rounded currents are equal, the percentage decides: 1327 А of
  // 1327 А passes at 100.02 %. "Наибольшее рабочее" is an upper voltage limit, so there 126.3 кВ
  // over 126 кВ passes.
  const Case cases[] = {
      {"загрузка ГРЭС-1 500 - ПС Северная 500 составляет 21 % (721 А) от ДДТН = 3490 А", true},
      {"загрузка АТ-1 ПС Центральная составляет 112 % (1456 А) от ДДТН = 1300 А, 95 % от АДТН = 1533 А", false},
      {"загрузка ВЛ 220 кВ ПС Северная - ПС Заречная I цепь составляет 104 % (858 А) от АДТН = 825 А", false},
      {"загрузка ВЛ 110 кВ ПС Лесная - ПС Озёрная составляет 100 % (610 А) от АДТН = 610 А", true},
      {"напряжение ПС Северная 220 составляет 177 кВ при МДН 195 кВ, АДН 185 кВ", false},
      {"напряжение ПС Северная 220 составляет 200 кВ при МДН 195 кВ, АДН 185 кВ", true},
      {"загрузка КС Север - Центр составляет 1210 МВт при МДП 1150 МВт", false},
      {"загрузка КС Север - Центр составляет 1100 МВт при МДП 1150 МВт", true},
      {"переток мощности в сечении Север – Центр 478 МВт при МДП 450 МВт", false},
      {"переток мощности в сечении Север – Центр 421 МВт при МДП 450 МВт", true},
      // The decimals that show a breach, or that rounding hid none.
      {"загрузка Узел 68 - Узел 69 составляет 100.4 % (1333 А) от АДТН = 1327 А", false},
      {"загрузка Узел 68 - Узел 69 составляет 100.02 % (1327 А) от АДТН = 1327 А", false},
      {"загрузка Узел 68 - Узел 69 составляет 99.6 % (1322 А) от АДТН = 1327 А", true},
      {"напряжение ПС Лесная 110 составляет 97.6 кВ при МДН 98 кВ", false},
      {"напряжение ПС Лесная 110 составляет 98 кВ при МДН 98 кВ", true},
      {"напряжение Узел 5 составляет 10.4 кВ при МДН 10.5 кВ", false},
      {"напряжение Узел 5 составляет 10.6 кВ при МДН 10.5 кВ", true},
      {"напряжение ПС Лесная 110 составляет 126.3 кВ при наибольшем рабочем 126 кВ", false},
      {"напряжение ПС Лесная 110 составляет 126 кВ при наибольшем рабочем 126 кВ", true},
      {"переток мощности в сечении Север – Центр 120 МВт при МДП 119.6 МВт", false},
      {"переток мощности в сечении Север – Центр 120 МВт при МДП 120 МВт", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!violation_sentence_faults(c.sentence, "note").empty(), c.fault) << c.sentence;
    // Checked for faulty rows too: the element must be recognised in every wording, whatever the
    // verdict on its numbers.
    EXPECT_EQ(named_violation_elements(c.sentence).size(), 1u) << c.sentence;
  }
}

// The same note text is judged against different stored results. StoredFindings takes the marks of
// the calculated schemes first, then the violation kinds found under each mark, so a statement
// that is right for one set of findings becomes a fault for another.
TEST(RunOutputChecks, SummingUpStatementsFollowWhatWasStored) {
  const std::string conclusion =
      "По результатам расчетов установившихся электроэнергетических режимов не требуется реализации дополнительных "
      "мероприятий по усилению прилегающей сети 110 кВ и выше.\n"
      "На основании расчетов электроэнергетических режимов не требуется установка или модернизация устройств ПА.\n"
      "Установка средств компенсации реактивной мощности не требуется.\n";
  const std::string sections = "Нормальная схема электрической сети\n"
                               "Отклонения параметров электроэнергетических режимов от допустимых значений не выявлены.\n"
                               "Единичная ремонтная схема электрической сети\n"
                               "Отклонения параметров электроэнергетических режимов от допустимых значений не выявлены.\n";
  // Both schemes named in the sections were calculated and neither has a violation, so every "не
  // требуется" and "не выявлены" holds.
  StoredFindings clean{{"НР", "Р"}, {}};
  EXPECT_TRUE(note_statement_faults(conclusion + sections, clean, "note").empty());

  StoredFindings section_over{{"НР"}, {{"НР", {"HIGH_SECTION"}}}};
  // Two statements of the conclusion and the repair scheme that was never calculated.
  EXPECT_EQ(note_statement_faults(conclusion + sections, section_over, "note").size(), 2u);
  // Only the conclusion is passed here, so the three faults come from its three statements and
  // none from the scheme sections.
  StoredFindings collapse{{"НР", "Р", "О"}, {{"О", {"NOT_MODELED"}}}};
  EXPECT_EQ(note_statement_faults(conclusion, collapse, "note").size(), 3u);
  // The opposite mistake: the note speaks of a regime that was not modelled while the findings
  // hold no NOT_MODELED.
  EXPECT_EQ(note_statement_faults("Режим не моделировался при следующих нормативных возмущениях.", clean, "note").size(), 1u);
}

// The book is saved and checked from disk, so the values are judged as they come back from the
// file. The header in row 1 and the plausible 1285 in row 2 must stay unreported.
TEST(RunOutputChecks, AWorkbookCellOfADivergedRegimeIsFound) {
  TempDir dir("velto-output-checks");
  auto book = xlsx::Workbook::create();
  auto& sheet = book.add_sheet("Токи");
  sheet.set_value(1, 1, std::string("Ток, А"));
  sheet.set_value(2, 1, 1285.0);
  // The smallest 64-bit integer is written as a subtraction because 9223372036854775808 without
  // its minus sign does not fit the signed type.
  sheet.set_value(3, 1, std::int64_t{-9223372036854775807 - 1});
  sheet.set_value(4, 1, 9.7e55);
  book.save(dir / text::to_path("Токи.xlsx"));
  const auto faults = workbook_faults(dir / text::to_path("Токи.xlsx"));
  // Stops the test before faults[0] and faults[1] are read; the faults are expected in row order,
  // A3 before A4.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("A3"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("A4"), std::string::npos) << faults[1];
}

}  // namespace
}  // namespace velto::test
