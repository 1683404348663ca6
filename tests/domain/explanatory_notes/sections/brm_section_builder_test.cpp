/*
 * Checks the section that BrmSectionBuilder assembles from a registered appendix and from the
 * stored balance and voltage results. The fixture tests first add result rows and the appendix,
 * then call `build`, and read back the paragraphs, the table captions and the page orientation.
 * The appendix supplies the section number, title and caption patterns; the results decide which
 * years and tables appear. A last group of inputs, the section number of the voltage analysis and
 * the voltage findings, is passed to `build` and changes the wording only.
 */
#include "domain/explanatory_notes/sections/brm_section_builder.h"

#include <gtest/gtest.h>

#include "domain/calc/brm/brm_fixture.h"
#include "domain/calc/brm/brm_section_tables.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "support/log_capture.h"

namespace velto::notes {
namespace {

// Inherits the helpers that fill the results and adds the appendix manager. Googletest creates a
// new fixture object for each test, so the manager starts without an appendix every time.
class BrmSection : public brm::test::BrmTablesTest {
 protected:
  // Section number 4 becomes the prefix of the table numbers, so "[1]" in a pattern turns into
  // "4.1". `split` asks for a separate table per year.
  void register_appendix(bool split, std::string balance_pattern = "Таблица [1] - Баланс реактивной мощности, Мвар") {
    auto appendix = std::make_shared<AppendixBase>("[4] Регулирование", AppendixType::SECTION_BRM);
    appendix->metadata = Node::map({{"section_number", std::int64_t{4}},
                                    {"section_title", "Регулирование напряжения"},
                                    {"balance_pattern", balance_pattern},
                                    {"voltage_pattern", "Таблица [2] - Анализ уровней напряжения"},
                                    {"split_by_year", split}});
    manager_.add_appendix(appendix);
  }

  // Reads the first table of each subsection, so a subsection must hold at least one. If that
  // entry is not a Node, std::get throws and the test fails.
  static std::vector<std::string> captions(const SectionBase& section) {
    std::vector<std::string> out;
    for (const auto& subsection : section.subsections)
      out.push_back(std::get<Node>(subsection->tables.front()).text_at("caption"));
    return out;
  }
  // `at` throws when the paragraph is missing, which fails the test instead of reading past the
  // end.
  static std::string paragraph(const SectionBase& section, std::size_t i) {
    return section.paragraphs.at(i).text_at("text");
  }

  AppendixManager manager_;
  const brm::BrmSectionTables tables_;
};

// Without the appendix there is no section at all, and no number is reported for the following
// sections to build on.
TEST_F(BrmSection, NothingWithoutTheAppendix) {
  BrmSectionBuilder builder(tables_);
  EXPECT_EQ(builder.build(manager_), nullptr);
  EXPECT_FALSE(builder.last_section_number);
}

TEST_F(BrmSection, OneYearGivesTheSinglePairForThatYear) {
  add_balance("Зима 2026", {});
  add_model(1, "Зима 2026");
  // The 35 comes back in the first paragraph as "напряжением 35 кВ и выше".
  add_node(1, 1, 35, "А", 36);
  register_appendix(true);
  BrmSectionBuilder builder(tables_);
  // The 3 is the section that the text refers to for the voltage analysis. Without it the text
  // holds "_" in that place, as the next test shows.
  const auto section = builder.build(manager_, 3);
  ASSERT_TRUE(section);
  EXPECT_EQ(builder.last_section_number, 4);
  EXPECT_EQ(section->title, "Регулирование напряжения");
  EXPECT_EQ(section->heading_level, 1);
  EXPECT_EQ(section->heading_number_value, 4);
  ASSERT_EQ(section->paragraphs.size(), 4u);
  EXPECT_NE(paragraph(*section, 0).find("мощности на период 2026 г., включая"), std::string::npos);
  EXPECT_NE(paragraph(*section, 0).find("напряжением 35 кВ и выше."), std::string::npos);
  EXPECT_EQ(paragraph(*section, 1), "Результаты расчета баланса реактивной мощности представлены в таблице 4.1.");
  EXPECT_NE(paragraph(*section, 2).find("приведен в таблице 4.2."), std::string::npos);
  EXPECT_NE(paragraph(*section, 2).find("рассмотрены в разделе 3."), std::string::npos);
  // Splitting by year is on, but with a single year the captions carry no year.
  EXPECT_EQ(captions(*section), (std::vector<std::string>{"Таблица 4.1 - Баланс реактивной мощности, Мвар",
                                                          "Таблица 4.2 - Анализ уровней напряжения"}));
  for (const auto& subsection : section->subsections) {
    EXPECT_TRUE(subsection->page_break_before);
    EXPECT_EQ(subsection->orientation, "landscape");
  }
  // Only the last subsection turns the page back to portrait; an earlier switch would put a
  // portrait stretch between two landscape tables.
  EXPECT_FALSE(section->subsections.front()->orientation_after);
  EXPECT_EQ(section->subsections.back()->orientation_after, "portrait");
}

// Numbers run on across both kinds of table: the balances for 2026 and 2027 take 4.1 and 4.2, so
// the voltage table gets 4.3. That table is alone, yet it still carries its year and the plural "в
// таблицах", because the section as a whole covers two years.
TEST_F(BrmSection, TwoBalanceYearsAndOneVoltageYear) {
  add_balance("Зима 2026", {});
  add_balance("Зима 2027", {});
  add_model(1, "Зима 2026");
  add_node(1, 1, 110, "А", 115);
  register_appendix(true);
  // The builder is destroyed at the end of this statement, so the section read below must not
  // depend on it.
  const auto section = BrmSectionBuilder(tables_).build(manager_);
  ASSERT_TRUE(section);
  EXPECT_EQ(captions(*section),
            (std::vector<std::string>{"Таблица 4.1 - Баланс реактивной мощности, Мвар (2026 г)",
                                      "Таблица 4.2 - Баланс реактивной мощности, Мвар (2027 г)",
                                      "Таблица 4.3 - Анализ уровней напряжения (2026 г)"}));
  EXPECT_NE(paragraph(*section, 0).find("на период 2026\u20132027 гг., включая"), std::string::npos);
  EXPECT_EQ(paragraph(*section, 1), "Результаты расчета баланса реактивной мощности представлены в таблицах 4.1, 4.2.");
  EXPECT_NE(paragraph(*section, 2).find("приведен в таблицах 4.3."), std::string::npos);
  EXPECT_NE(paragraph(*section, 2).find("рассмотрены в разделе _."), std::string::npos);
  EXPECT_EQ(section->paragraphs.size(), 4u);
}

TEST_F(BrmSection, NoVoltageDataAndABadPattern) {
  add_balance("Зима 2026", {});
  register_appendix(false, "Таблица без номера");
  // The capture must exist before `build` runs, or the two warnings would be missed.
  velto::test::LogCapture log;
  const auto section = BrmSectionBuilder(tables_).build(manager_);
  ASSERT_TRUE(section);
  // A pattern without a bracketed number is dropped whole, so only the bare number remains as the
  // caption.
  EXPECT_EQ(captions(*section), std::vector<std::string>{"Таблица 4.1"});
  EXPECT_TRUE(log.contains("БРМ: невалидный шаблон «Таблица без номера», используется номер", "warning"));
  EXPECT_TRUE(log.contains("БРМ: нет данных для таблицы диапазонов напряжения", "warning"));
  EXPECT_NE(paragraph(*section, 2).find("приведен в таблице 4.2."), std::string::npos);
  // With no nodes to take the lowest voltage from, the text falls back to 110 kV.
  EXPECT_NE(paragraph(*section, 0).find("напряжением 110 кВ"), std::string::npos);
  // The balance table is the only subsection and so also the last one; it has to restore portrait
  // itself.
  EXPECT_EQ(section->subsections.back()->orientation_after, "portrait");
}

// Differs from a missing appendix: the section exists with its four paragraphs, but has no
// subsections.
TEST_F(BrmSection, RegisteredWithoutDataHoldsTheParagraphsOnly) {
  register_appendix(true);
  const auto section = BrmSectionBuilder(tables_).build(manager_);
  ASSERT_TRUE(section);
  // No year is known: no period, and no blank for one.
  EXPECT_NE(paragraph(*section, 0).find("анализ балансов реактивной мощности, включая"), std::string::npos);
  EXPECT_EQ(section->paragraphs.size(), 4u);
  EXPECT_TRUE(section->subsections.empty());
}

// The statements that the voltages lie within their limits stand only while the results found none outside.
TEST_F(BrmSection, VoltagesFoundOutsideTheirLimitsAreNotCalledPermissible) {
  register_appendix(false);
  const auto clean = BrmSectionBuilder(tables_).build(manager_, 3);
  ASSERT_TRUE(clean);
  EXPECT_NE(paragraph(*clean, 2).find("напряжения находятся выше минимально длительно допустимых значений"), std::string::npos);
  EXPECT_NE(paragraph(*clean, 3).find("находятся в пределах допустимых значений. Таким образом, установка средств "
                                      "компенсации реактивной мощности не требуется."),
            std::string::npos);

  // The first string holds the deviations of the normal scheme and goes into paragraph 2. The
  // second repeats them, adds those under disturbances, and goes into paragraph 3.
  const VoltageFindings findings{"в нормальной схеме электрической сети – снижение напряжения ниже допустимого (раздел 3.1)",
                                 "в нормальной схеме электрической сети – снижение напряжения ниже допустимого (раздел 3.1); "
                                 "при нормативных возмущениях в нормальной схеме электрической сети – режим не существует "
                                 "(расчет не сходится) (раздел 3.2)"};
  const auto found = BrmSectionBuilder(tables_).build(manager_, 3, findings);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->paragraphs.size(), 4u);
  // Checks for absence as well as presence: the favourable wording must be replaced, not merely
  // followed by the findings.
  EXPECT_EQ(paragraph(*found, 2).find("находятся выше"), std::string::npos);
  EXPECT_NE(paragraph(*found, 2).find("выявлены отклонения напряжения от допустимых значений: " + findings.normal_scheme + "."),
            std::string::npos);
  EXPECT_NE(paragraph(*found, 2).find("рассмотрены в разделе 3."), std::string::npos);
  EXPECT_EQ(paragraph(*found, 3).find("в пределах допустимых значений"), std::string::npos);
  EXPECT_EQ(paragraph(*found, 3).find("не требуется"), std::string::npos);
  EXPECT_NE(paragraph(*found, 3).find("выявлены отклонения от допустимых значений: " + findings.any_scheme +
                                      ". Требуются мероприятия по приведению параметров электроэнергетических режимов в "
                                      "допустимые пределы."),
            std::string::npos);
}

// An empty pattern gives the bare number; otherwise the bracketed number is swapped and the rest
// of the text stays.
TEST(BrmSectionTitle, CaptionFromPattern) {
  EXPECT_EQ(BrmSectionBuilder::_make_caption("", "4.1"), "Таблица 4.1");
  EXPECT_EQ(BrmSectionBuilder::_make_caption("Таблица [1] - Баланс", "4.1"), "Таблица 4.1 - Баланс");
}

}  // namespace
}  // namespace velto::notes
