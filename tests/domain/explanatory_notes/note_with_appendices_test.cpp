/*
 * Checks how a note with appendices orders its parts for export. The first test calls the sorting
 * and number-reading functions directly on small title nodes. The second sends a whole note
 * through export_ to an exporter that only records the tree it is given, then compares that tree
 * with the note, whose own section order must stay untouched. Sections have to be added before
 * export, since appendices alone are refused.
 */
#include <gtest/gtest.h>

#include "domain/explanatory_notes/core/base_with_appendices.h"
#include "domain/explanatory_notes/core/exceptions.h"

namespace velto::notes {
namespace {

// The number key is set only when a value is given, so the sorter also meets entries that lack it.
Node entry(const std::string& title, std::optional<int> number_value = std::nullopt) {
  Node e = Node::map({{"title", title}, {"heading_level", 1}});
  if (number_value) e.set("heading_number_value", *number_value);
  return e;
}

std::vector<std::string> titles_of(const std::vector<Node>& entries) {
  std::vector<std::string> out;
  for (const Node& e : entries) out.push_back(e.text_at("title"));
  return out;
}

TEST(NoteWithAppendices, SectionOrderByNumbers) {
  // An unnumbered entry moves with the numbered one before it: C follows [3] X, and F follows
  // "два", whose number 2 comes from the field. A precedes every number and stays first, and the
  // conclusion goes last despite its leading space.
  EXPECT_EQ(titles_of(_sort_sections_by_title_number({entry("A"), entry("[3] X"), entry("C"), entry("два", 2),
                                                      entry(" Заключение"), entry("F")})),
            (std::vector<std::string>{"A", "два", "F", "[3] X", "C", " Заключение"}));
  // Without numbers the given order stands, so Б stays before А; only the conclusion moves.
  EXPECT_EQ(titles_of(_sort_sections_by_title_number({entry("Б"), entry("А"), entry("Заключение по работе"), entry("В")})),
            (std::vector<std::string>{"Б", "А", "В", "Заключение по работе"}));
  // Equal numbers keep their input order: a before c.
  EXPECT_EQ(titles_of(_sort_sections_by_title_number({entry("[2] a"), entry("[1] b"), entry("[2] c")})),
            (std::vector<std::string>{"[1] b", "[2] a", "[2] c"}));

  EXPECT_EQ(_get_section_number(entry("  [12] Текст")), 12);
  EXPECT_EQ(_get_section_number(entry("[3.1] X", 7)), 7) << "a dotted number in brackets does not count";
  // With no field to fall back on, the same title has no number at all.
  EXPECT_FALSE(_get_section_number(entry("[3.1] X")));
  EXPECT_FALSE(_get_section_number(entry("3 Текст")));
}

class SampleNoteWithAppendices : public ExplanatoryNoteWithAppendices {
 public:
  void generate() override { _is_generated = true; }
};

struct RecordingAppendixExporter : IExporter {
  std::filesystem::path export_(const Node& tree, const std::filesystem::path& path) override {
    content = tree;
    return path;
  }
  void set_template(const std::optional<std::filesystem::path>&) override {}
  Node content;
};

TEST(NoteWithAppendices, ExportOrdersSectionsAndAddsTheAppendices) {
  SampleNoteWithAppendices note;
  note.initialize(std::make_shared<SteadyStateNoteConfig>("db", "out.docx"));
  note.add_appendix(std::make_shared<AppendixBase>("Приложение Б Таблицы", AppendixType::TABLES));
  note.add_appendix(std::make_shared<AppendixBase>("Приложение А Рисунки", AppendixType::GRAPHS));
  // The SECTION_BM appendix is absent from the exported list below, yet get_appendix still finds
  // it by its letter.
  note.add_appendix(std::make_shared<AppendixBase>("Приложение В Баланс", AppendixType::SECTION_BM));
  note.generate();
  RecordingAppendixExporter exporter;
  EXPECT_THROW(note.export_(exporter, "out.docx"), ValidationError) << "appendices alone are no note";

  note.add_section(std::make_shared<SectionBase>("Заключение", 1));
  note.add_section(std::make_shared<SectionBase>("[2] Второй", 1));
  note.add_section(std::make_shared<SectionBase>("[1] Первый", 1));
  note.export_(exporter, "out.docx");
  std::vector<std::string> order;
  for (const Node& s : exporter.content.list_at("sections")) order.push_back(s.text_at("title"));
  EXPECT_EQ(order, (std::vector<std::string>{"[1] Первый", "[2] Второй", "Заключение"}));
  // The conclusion was added first and is still first in the note, so the sorting worked on the
  // exported tree.
  EXPECT_EQ(std::dynamic_pointer_cast<SectionBase>(note.sections.front())->title, "Заключение")
      << "the note keeps its own order";
  std::vector<std::string> appendices;
  for (const Node& a : exporter.content.list_at("appendices")) appendices.push_back(a.text_at("title"));
  EXPECT_EQ(appendices, (std::vector<std::string>{"Приложение А Рисунки", "Приложение Б Таблицы"}));
  EXPECT_EQ(note.get_appendix("В").size(), 1u);
}

}  // namespace
}  // namespace velto::notes
