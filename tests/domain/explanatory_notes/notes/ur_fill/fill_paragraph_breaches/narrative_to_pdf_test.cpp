// The narrative through the note's Word writer and LibreOffice: the paragraphs the fillers wrote are
// the text of the PDF. One LibreOffice run (about 5 s).

#include <gtest/gtest.h>

#include "core/office/export/libreoffice.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "domain/explanatory_notes/export/word/word_exporter.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/fill_paragraph_all.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_for_breath.h"
#include "narrative_fixture.h"
#include "support/external_program.h"
#include "support/pdf_fixture.h"

namespace velto::notes {
namespace {

// A minimal note with one section for each of two scheme types. It reads the database through the
// static readers of the fixture, so the sample must be written before generate() is called.
class NarrativeNote : public ExplanatoryNoteBase {
 public:
  void generate() override {
    for (const std::string type_srs : {"НР", "О"}) {
      auto section = std::make_shared<SectionBase>("Схема " + type_srs, 1);
      const auto not_modeled = test::NarrativeDb::not_modeled_of(type_srs);
      // Regimes that do not exist are written before the violations of the same section. The test
      // searches the PDF text in this order, so swapping the two fillers would break it.
      FillForOneNotModeled(not_modeled.info, not_modeled.breaches).fill_paragraph(*section, type_srs);
      const auto managers = test::NarrativeDb::managers_of(type_srs);
      FillForAllBreach(managers.info, managers.breaches, {.create_drawings = false}).fill_paragraph(*section, type_srs);
      add_section(section);
    }
    // Set last, after both sections have been added.
    _is_generated = true;
  }
};

// Adds nothing to the base fixture; it gives the tests here a suite name of their own.
class NarrativeToPdf : public test::NarrativeDb {};

TEST_F(NarrativeToPdf, TheFilledSectionsConvertAndShowTheirParagraphs) {
  // Has to come before generate(), which reads these tables.
  write_sample();
  NarrativeNote note;
  note.initialize(std::make_shared<SteadyStateNoteConfig>(text::path_text(db), "записка.docx"));
  note.generate();
  WordExporter exporter;
  exporter.set_final_messages(nullptr);
  const auto docx_path = note.export_(exporter, dir / "Пояснительная записка.docx");

  // Checked after the export, so a machine without LibreOffice still runs the fillers and the Word
  // writer and skips just the PDF part.
  if (!velto::libreoffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  const auto pdf = velto::test::convert_with_libreoffice(docx_path, dir.path());
  ASSERT_TRUE(pdf) << "LibreOffice did not convert the note";
  // An assertion, not an expectation: without a successful pdftotext run there is no text file
  // worth reading. The call gets at most 60 seconds.
  ASSERT_EQ(velto::test::run_program({"pdftotext", "-layout", text::path_text(*pdf), text::path_text(dir / "note.txt")},
                                     std::chrono::seconds(60)),
            0);
  // Long sentences wrap over several lines in the PDF. With single spacing they can be found as
  // one string.
  const std::string text = velto::test::single_spaced(velto::test::read_file(dir / "note.txt"));
  // Each search starts where the last match began, so the fragments must appear in the order
  // listed.
  std::size_t at = 0;
  // The values can be traced to the sample. In the normal scheme 520 A is given against both
  // limits, 130 % and 104 %. In the "О" situation of model 5 the text uses the 600 A limit, so 660
  // A reads as 110 %, although the row also holds 132 % of 500 A.
  for (const char* expected : {
           "Режим не существует (расчет не сходится) в следующих РМ:",
           "- летний минимум нагрузки 2030 г;",
           "- паводок 2030 г.",
           "В зимний максимум нагрузки 2030 г (номер СРС 251.1.1, рисунок К.1.1) загрузка АТ-1 ПС А составляет 130 % "
           "(520 А) от ДДТН = 400 А, 104 % от АДТН = 500 А.",
           "Летний максимум нагрузки 2030 г (номер СРС 253.1.1):",
           "- загрузка АТ-10 ПС Б составляет 125 % (500 А) от ДДТН = 400 А;",
           "Режим не существует (расчет не сходится) при следующих нормативных возмущениях.",
           "Отключение ВЛ 110 кВ Е - Ж:",
           "- зимний минимум нагрузки 2030 г.",
           "Отключение ВЛ 110 кВ Г - Д",
           "Нарушения параметров электроэнергетического режима при температурных условиях -25 °C выявлено в "
           "следующих РМ:",
           "Максимальное отклонение от допустимых значений выявлено в зимний максимум нагрузки 2030 г (номер СРС "
           "251.2.1, рисунок К.3.1):",
           "В паводок 2030 г (номер СРС 255.3.1) загрузка ВЛ 220 кВ В - Г составляет 110 % (660 А) от АДТН "
           "= 600 А.",
       }) {
    const std::size_t found = text.find(expected, at);
    EXPECT_NE(found, std::string::npos) << expected;
    // The position moves only on a match, so one missing fragment does not make the following ones
    // fail too.
    if (found != std::string::npos) at = found;
  }
  // Empty cells, such as the temperature of model 5 or the missing limits, must not reach the
  // reader as a printed null or not-a-number.
  EXPECT_EQ(text.find("None"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace velto::notes
