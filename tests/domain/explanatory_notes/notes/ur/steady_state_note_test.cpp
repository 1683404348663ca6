// The steady-state note built from a stored work database: the order of its sections, the blocks
// of the main section, the scheme-type sections, the conclusion, the results-only pass and the
// document it writes.

#include "domain/explanatory_notes/notes/ur/steady_state_note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "domain/calc/brm/balance_q.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/notes/note_factory.h"
#include "domain/explanatory_notes/notes/ur/steady_state_parts.h"
#include "domain/explanatory_notes/notes/ur/steady_state_sections.h"
#include "domain/explanatory_notes/utils/note_db_fixture.h"
#include "domain/explanatory_notes/written_docx.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "support/error_of.h"

namespace velto::notes {
namespace {

// These give a cell its exact stored type: a plain int literal widens to a 64-bit integer, and a C
// string becomes std::string and not a pointer.
Value steady_note_int(std::int64_t v) { return Value{v}; }
Value steady_note_text(const char* v) { return Value{std::string(v)}; }

// Whole paragraphs are compared with this sentence, so it must match the note's wording to the
// full stop.
constexpr const char* kNoDeviation = "Отклонения параметров электроэнергетических режимов от допустимых значений не выявлены.";

// The stored run that all the tests below start from. Model 1 has the normal scheme (situation 3)
// and the outage of ВЛ 1 (situation 1); model 2 has the outage of ВЛ 2 (situation 2), which does
// not converge. Tests add breach tables on top, keyed by the same rm_id, comb_id and action_id.
class SteadyStateNoteTest : public velto::test::NoteDbTest {
 protected:
  void SetUp() override {
    add_models();
    // The normal scheme and two outages were calculated, no repair scheme.
    append("Combinations", DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"},
                                                {{steady_note_int(1), steady_note_int(1), steady_note_text("О"), steady_note_text("Откл. ВЛ 1")}, {steady_note_int(2), steady_note_int(2), steady_note_text("О"), steady_note_text("Откл. ВЛ 2")},
                                                 {steady_note_int(1), steady_note_int(3), steady_note_text("НР"), steady_note_text("Нормальная схема")}}));
    // Only the two outages get an action row; the normal scheme, situation 3, has none.
    append("Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"},
                                           {{steady_note_int(1), steady_note_int(1), steady_note_int(1), steady_note_text("1.1.1"), steady_note_int(0)}, {steady_note_int(2), steady_note_int(2), steady_note_int(1), steady_note_text("2.2.1"), steady_note_int(0)}}));
    // The outage of ВЛ 2 does not converge; nothing else is stored.
    append("NOT_MODELED", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Контролируемые элементы"},
                                               {{steady_note_int(2), steady_note_int(2), steady_note_int(1), steady_note_text("-")}}));
  }
  // The installed parts are shared between tests, and some of them are lambdas that hold
  // references to a test's local variables. Left in place, they would be called by a later test
  // after those variables are gone.
  void TearDown() override { steady_state_note_parts() = {}; }

  std::shared_ptr<SteadyStateNoteConfig> config(bool only_base = false) const {
    auto config = std::make_shared<SteadyStateNoteConfig>(text::path_text(db), text::path_text(dir / "ПЗ.docx"));
    // The bracketed number is an instruction, not part of the title: the main section must come
    // out with heading number 3 and without the brackets.
    config->section_title = "[3] Результаты расчетов установившихся электроэнергетических режимов";
    config->detail_level = "all";
    config->only_base = only_base;
    return config;
  }

  // Creates the note through the factory, as a caller would, and returns it already generated.
  static std::unique_ptr<SteadyStateNote> generated(std::shared_ptr<SteadyStateNoteConfig> config) {
    auto note = ExplanatoryNoteFactory::create("steady_state", std::move(config));
    auto* steady = dynamic_cast<SteadyStateNote*>(note.get());
    EXPECT_NE(steady, nullptr);
    // Ownership passes from the base pointer to one of the derived class: the first gives the
    // object up before the second takes it, so it has a single owner throughout.
    note.release();
    std::unique_ptr<SteadyStateNote> owned(steady);
    owned->generate();
    return owned;
  }

  // The cast is to a reference, so a section of another class throws instead of giving a null.
  static const SectionBase& section(const SteadyStateNote& note, std::size_t index) {
    return dynamic_cast<const SectionBase&>(*note.sections.at(index));
  }
  static std::vector<std::string> titles(const SteadyStateNote& note) {
    std::vector<std::string> out;
    for (std::size_t n = 0; n < note.sections.size(); ++n) out.push_back(section(note, n).title);
    return out;
  }
  static std::vector<std::string> texts(const SectionBase& section) {
    std::vector<std::string> out;
    for (const Node& item : section.paragraphs) out.push_back(item.text_at("text"));
    return out;
  }
};

// The positions fixed here are the ones other tests index by. 0 to 2 are the abbreviations, the
// introduction and the main heading; 3 to 5 are untitled blocks for conditions, models and
// results; 6 to 11 are the six scheme types; 12 is the conclusion. Putting a section in between
// shifts them all.
TEST_F(SteadyStateNoteTest, FullNoteSectionsInOrder) {
  const auto note = generated(config());
  EXPECT_EQ(titles(*note),
            (std::vector<std::string>{"Перечень сокращений и обозначений", "Введение",
                                      "Результаты расчетов установившихся электроэнергетических режимов", "", "", "",
                                      "Нормальная схема электрической сети",
                                      "Нормативное возмущение (до 20 минут после нормативного возмущения) в нормальной "
                                      "схеме электрической сети",
                                      "Единичная ремонтная схема электрической сети",
                                      "Нормативное возмущение (до 20 минут после нормативного возмущения) в единичной "
                                      "ремонтной схеме электрической сети",
                                      "Двойная ремонтная схема электрической сети",
                                      "Нормативные возмущения (до 20 минут после нормативного возмущения) в двойной "
                                      "ремонтной схеме электрической сети",
                                      "Заключение"}));
  EXPECT_EQ(section(*note, 2).heading_number_value, 3);
  EXPECT_EQ(section(*note, 2).heading_level, 1);
  EXPECT_EQ(note->metadata.get("heading_start"), Node(1));

  const auto conditions = texts(section(*note, 3));
  EXPECT_EQ(conditions.front(), "Расчетные условия");
  EXPECT_EQ(conditions[4], "Рассмотрены следующие температурные и режимно-балансовые условия:");
  // The size is asserted before the fixed positions 5 and 6 are read. Comparing back() works on
  // the last byte, which is enough for an ASCII semicolon or full stop.
  ASSERT_EQ(conditions.size(), 7u);  // one line per code and temperature, the last with a full stop
  EXPECT_EQ(conditions[5].back(), ';');
  EXPECT_EQ(conditions[6].back(), '.');
  EXPECT_EQ(texts(section(*note, 4))[1],
            "В соответствии с Заданием на проектирование и «Методическими указаниями по проектированию развития "
            "энергосистем» используются перспективные расчетные модели на этап 2026 года.");
  EXPECT_EQ(texts(section(*note, 4))[2], "Расчеты выполнены на расчетных моделях, предоставленных письмом Филиала АО «СО ЕЭС».");
  // No figure was made, so none is cited.
  const auto results = texts(section(*note, 5));
  // An introductory paragraph and the one about tables; a stored figure would add a third between
  // them.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_NE(results[1].find("в табличном виде представлены в приложении В."), std::string::npos);

  // Only not-modelled regimes in the outage section: no lead-in about deviations.
  const auto outage = texts(section(*note, 7));
  EXPECT_FALSE(outage.empty());
  // The outage of ВЛ 2 did not converge, so the section may not claim that nothing was found, even
  // though no breach table exists.
  EXPECT_EQ(std::count(outage.begin(), outage.end(), kNoDeviation), 0);
  for (const std::string& text : outage) EXPECT_EQ(text.find("выявлены отклонения"), std::string::npos) << text;
  // The normal scheme was calculated and has no breach, so its section consists of this one
  // sentence.
  EXPECT_EQ(texts(section(*note, 6)), std::vector<std::string>{kNoDeviation});

  const auto conclusion = texts(section(*note, 12));
  ASSERT_EQ(conclusion.size(), 4u);
  // The outage that does not converge is no result that needs no measures.
  EXPECT_NE(conclusion[0].find("режим не существует (расчет не сходится) (раздел 3.2)"), std::string::npos);
  // No requirements part is installed here, so there is no table to cite and the number stays an
  // underscore.
  EXPECT_EQ(conclusion[2], "Технические требования к параметрам вновь устанавливаемого основного электротехнического "
                           "оборудования приведены в таблице _.");
  EXPECT_TRUE(section(*note, 12).paragraphs[0].get("list_number").truthy());
  // While the note lives the run reads its database; dropped, the run's path is back.
  EXPECT_EQ(PATHS_WORK.path_db, db);
}

// The note returned by generated is dropped at once, and its end must put the run's own path back.
TEST_F(SteadyStateNoteTest, TheRunPathIsBackAfterTheNoteAlsoAfterAnError) {
  { generated(config()); }
  EXPECT_EQ(PATHS_WORK.path_db, run_db);
  auto raw = config();
  // "X" is no known scheme type. The error comes out of generate_and_export, which must still
  // restore the path and leave no document behind.
  raw->combinations = "X";
  EXPECT_THROW(ExplanatoryNoteFactory::generate_and_export("steady_state", raw), ValueError);
  EXPECT_EQ(PATHS_WORK.path_db, run_db);
  EXPECT_FALSE(std::filesystem::exists(dir / "ПЗ.docx"));
}

// One stored figure is enough to add the paragraph on appendix Б. It comes before the one about
// tables, so the results block grows from two paragraphs to three.
TEST_F(SteadyStateNoteTest, FiguresOfTheStoredRunAreCitedAndOnlyThen) {
  append("Numbers_drawings", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Код модели", "Номер рисунка"},
                                                  {{steady_note_int(1), steady_note_int(1), steady_note_int(1),
                                                    steady_note_text("1"), steady_note_text("Б.1.1")}}));
  const auto results = texts(section(*generated(config()), 5));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_NE(results[1].find("в графическом виде (схемы потокораспределения)"), std::string::npos);
  EXPECT_NE(results[1].find("представлены в приложении Б."), std::string::npos);
}

// With only_base the note keeps the main heading, the results block and the chosen scheme types.
// The abbreviations, introduction, conditions and conclusion fall away, so the results block
// stands at position 1 and not 5.
TEST_F(SteadyStateNoteTest, ResultsOnlyPassAndSchemeOrder) {
  auto raw = config(true);
  // The scheme types follow the order of this string, so the outage section comes before the
  // normal scheme, the reverse of the full note.
  raw->combinations = "О, НР";
  const auto note = generated(raw);
  EXPECT_EQ(titles(*note), (std::vector<std::string>{
                               "Результаты расчетов установившихся электроэнергетических режимов", "",
                               "Нормативное возмущение (до 20 минут после нормативного возмущения) в нормальной схеме "
                               "электрической сети",
                               "Нормальная схема электрической сети"}));
  EXPECT_EQ(texts(section(*note, 1)).front(), "Результаты расчетов");
}

TEST_F(SteadyStateNoteTest, RefusalsBeforeAnythingIsBuilt) {
  auto raw = config();
  // The models of the fixture are for 2026, so this selection leaves none. The factory accepts it
  // all the same; the refusal comes when the note is generated.
  raw->selection = "{years: 2030}";
  auto note = ExplanatoryNoteFactory::create("steady_state", raw);
  EXPECT_EQ(velto::test::error_of<ValidationError>([&] { note->generate(); }),
            "После фильтрации по условиям выборки не осталось моделей. Проверьте условия фильтрации в поле \"Выборка\".");

  SteadyStateNote fresh;
  EXPECT_EQ(velto::test::error_of<NoteNotInitializedError>([&] { fresh.generate(); }), "Должно быть инициализировано до генерации");
  // The selection in raw is still the impossible one, yet the error is about the type of the
  // configuration: that check comes before the models are filtered.
  auto wrong = ExplanatoryNoteFactory::create("steady_state", raw);
  wrong->config = std::make_shared<BaseNoteConfig>(text::path_text(db), "");
  EXPECT_EQ(velto::test::error_of<TypeError>([&] { wrong->generate(); }), "Ожидается SteadyStateNoteConfig");

  auto bad_title = config();
  // The brackets do hold a number, but zero is refused; the smallest accepted is 1.
  bad_title->section_title = "[0] Результаты";
  EXPECT_EQ(velto::test::error_of<ValueError>([&] { ExplanatoryNoteFactory::create("steady_state", bad_title)->generate(); }),
            "Номер раздела должен быть положительным, получено: 0");
}

TEST_F(SteadyStateNoteTest, IntroductionProjectAndDisabledElements) {
  // ВЛ 2 is stored first, yet it must close the list, and as the last item it ends with a full
  // stop.
  append("Disabled_Elements", DataTable::from_rows({"rm_id", "s_key", "dname"}, {{steady_note_int(2), steady_note_text("1"), steady_note_text("ВЛ 2")}, {steady_note_int(1), steady_note_text("2"), steady_note_text("ВЛ 1")}}));
  auto raw = config();
  // A project of spaces counts as none, so the introduction uses its general wording; a real name
  // is quoted after "по титулу".
  raw->project = "   ";
  raw->include_disabled_elements = true;
  const auto note = generated(raw);
  EXPECT_EQ(texts(section(*note, 1)).front(),
            "Разработка книги «Балансы и режимы» в рамках проектно-изыскательских работ выполнена в соответствии с "
            "Заданием на проектирование (ЗП).");
  const SectionBase& conditions = section(*note, 3);
  const Node& list = conditions.paragraphs.back();
  EXPECT_EQ(list.text_at("text"), "- ВЛ 2.");

  auto named = config();
  named->project = "ПС 220 кВ Новая";
  EXPECT_NE(texts(section(*generated(named), 1)).front().find("по титулу «ПС 220 кВ Новая» выполнена"), std::string::npos);
}

TEST_F(SteadyStateNoteTest, InstalledSectionsAndAppendixLetters) {
  // The part receives the number of the main section and the count of scheme-type sections, and
  // returns a section with its table reference. Here these are 3 and 6, so the reference becomes
  // "3." + (6 + 1) + "—3.9", that is "3.7—3.9".
  steady_state_note_parts().requirements = [](const AppendixManager&, std::int64_t number, int scheme_sections) {
    auto section = std::make_shared<SectionBase>("Технические требования", 2);
    return RequirementsSection{section, std::to_string(number) + "." + std::to_string(scheme_sections + 1) + "—3.9"};
  };
  steady_state_note_parts().bm = [](const AppendixManager&, const NoteConfiguration&) {
    SectionOptions options;
    options.heading_number_value = 5;
    return std::make_shared<SectionBase>("Баланс мощности", 1, options);
  };
  auto raw = config();
  // With this flag the note cites only the appendices it was given. They are lettered Г and Д, so
  // letters taken from the usual Б and В would show up at once.
  raw->run_appendices_given = true;
  auto note = ExplanatoryNoteFactory::create("steady_state", raw);
  auto& steady = dynamic_cast<SteadyStateNote&>(*note);
  // The appendices are added before generate, because the results block takes their letters while
  // it is being built.
  steady.add_appendix(std::make_shared<AppendixBase>("Приложение Г Рисунки", AppendixType::GRAPHS));
  steady.add_appendix(std::make_shared<AppendixBase>("Приложение Д Таблицы", AppendixType::TABLES));
  steady.generate();
  const auto results = texts(section(steady, 5));
  EXPECT_NE(results[1].find("в приложении Г."), std::string::npos);
  EXPECT_NE(results[2].find("в приложении Д."), std::string::npos);
  const auto all = titles(steady);
  // Both installed sections go between the scheme types and the conclusion, which stays last.
  EXPECT_EQ(all[all.size() - 3], "Технические требования");
  EXPECT_EQ(all[all.size() - 2], "Баланс мощности");
  EXPECT_EQ(steady.metadata.text_at("requirements_table_ref"), "3.7—3.9");
  // Checks that the paragraph ends with the phrase: it must be found exactly its own length before
  // the end. Both sides count bytes, so Cyrillic letters do not upset the sum. The wording is
  // plural, unlike the single "в таблице _" used without a reference.
  EXPECT_EQ(texts(section(steady, all.size() - 1))[2].find("приведены в таблицах 3.7—3.9."), texts(section(steady, all.size() - 1))[2].size() - std::string("приведены в таблицах 3.7—3.9.").size());
}

// Runs the same configuration twice: first with the slot empty, where a breach cannot be told and
// generation stops with NotImplementedError, then with a narrator installed.
TEST_F(SteadyStateNoteTest, MaximumOnlyNarrativeComesFromItsSlot) {
  auto raw = config();
  raw->detail_level = "max_only";
  // Limiting the breaches to currents also keeps the regime that does not converge out of the
  // outage section, so the narrator's text is all it holds.
  raw->breach_types = "HIGH_I";
  append("HIGH_I", DataTable::from_rows({"rm_id", "comb_id", "action_id", "i_max", "i_zag", "i_zag_av", "s_key"},
                                        {{steady_note_int(1), steady_note_int(1), steady_note_int(1), Value{500.0},
                                          Value{125.0}, Value{105.0}, steady_note_text("1,2,0")}}));
  EXPECT_THROW(generated(raw), NotImplementedError);
  std::vector<std::string> narrated;
  // Holds narrated by reference, which is valid only within this test; TearDown removes the
  // function afterwards.
  steady_state_note_parts().max_only_breach = [&](SectionBase& section, const std::string& type_srs,
                                                  const SteadyStateNoteParts::Info&,
                                                  const SteadyStateNoteParts::Breaches& breaches, const DataOverloadUR&,
                                                  const NoteConfiguration& parsed) {
    EXPECT_FALSE(type_srs.empty());
    EXPECT_TRUE(breaches.manager_i);
    EXPECT_EQ(parsed.detail_level, LevelDetail::MAX_ONLY);
    narrated.push_back(section.title);
    section.add_paragraph(Node("максимум"));
  };
  const auto note = generated(raw);
  // One section has a breach, so the narrator runs once; scheme types without any do not reach it.
  EXPECT_EQ(narrated.size(), 1u);
  EXPECT_EQ(texts(section(*note, 7)), std::vector<std::string>{"максимум"});
}

// The current table stores every loaded controlled branch; the outage is judged by АДТН.
TEST_F(SteadyStateNoteTest, OnlyLoadingsOverTheirLimitAreNamed) {
  // Stores the given rows, generates a fresh note and returns its outage section as one string, so
  // a name can be sought in any paragraph.
  const auto outage_texts = [&](const Rows& rows) {
    sql::SaveOptions replace;
    // The table is replaced, not added to: otherwise the rows of the first call would still be
    // there in the second.
    replace.if_exists = sql::IfExists::Replace;
    sql::save_to_sqlite(db, "HIGH_I",
                        DataTable::from_rows({"rm_id", "comb_id", "action_id", "Контролируемые элементы", "s_key", "i_max",
                                              "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"},
                                             rows),
                        replace);
    const auto note = generated(config());
    std::string joined;
    for (const std::string& text : texts(section(*note, 7))) joined += text + "\n";
    return joined;
  };
  // All rows belong to situation 1, the outage of ВЛ 1. Both limits are fixed, 500 A for ДДТН and
  // 600 A for АДТН, and the percentages are passed in ready-made. They must therefore agree with
  // i_max: 630 A is 126 % of 500 and 105 % of 600.
  const auto branch = [](const char* name, const char* key, double i_max, double i_zag, double i_zag_av) {
    return Row{steady_note_int(1), steady_note_int(1), steady_note_int(1), steady_note_text(name), steady_note_text(key),
               Value{i_max}, Value{500.0}, Value{i_zag}, Value{600.0}, Value{i_zag_av}};
  };
  // 21 % and 17 %, and a branch over its ДДТН but within its АДТН.
  const std::string low = outage_texts({branch("ГРЭС-1 500 - ПС Северная 500", "1,2", 105, 21, 17),
                                        branch("ВЛ 110 кВ Л-2", "2,3", 550, 110, 92)});
  EXPECT_EQ(low.find("ГРЭС-1"), std::string::npos) << low;
  EXPECT_EQ(low.find("Л-2"), std::string::npos) << low;
  EXPECT_EQ(low.find("выявлены отклонения"), std::string::npos) << low;
  EXPECT_NE(low.find("Режим"), std::string::npos) << low;  // the not-modelled outage is still told

  // The lightly loaded branch is kept beside the overloaded one, to show that a section with a
  // real breach still leaves out the others.
  const std::string overloaded = outage_texts({branch("ГРЭС-1 500 - ПС Северная 500", "1,2", 105, 21, 17),
                                               branch("ВЛ 110 кВ Л-3", "3,4", 630, 126, 105)});
  EXPECT_NE(overloaded.find("В следующих СРС выявлены отклонения"), std::string::npos) << overloaded;
  EXPECT_NE(overloaded.find("ВЛ 110 кВ Л-3"), std::string::npos) << overloaded;
  EXPECT_NE(overloaded.find("105 % (630 А) от АДТН = 600 А"), std::string::npos) << overloaded;
  EXPECT_EQ(overloaded.find("ГРЭС-1"), std::string::npos) << overloaded;
}

TEST_F(SteadyStateNoteTest, WrittenDocumentHoldsContentsAndNumberedHeadings) {
  auto note = generated(config());
  WordExporter exporter;
  exporter.set_final_messages(nullptr);
  const auto path = note->export_(exporter, dir / "ПЗ.docx");
  test::WrittenDocx written(path);
  const auto all = written.texts();
  // A text that is not found gets the position all.size(), so a missing left side fails its
  // comparison. A missing right side would pass, which is why the conclusion is checked on its own
  // below.
  const auto at = [&](const std::string& text) {
    return std::find(all.begin(), all.end(), text) - all.begin();
  };
  EXPECT_LT(at("Пояснительная записка"), at("Содержание"));
  EXPECT_LT(at("Содержание"), at("Перечень сокращений и обозначений"));
  EXPECT_LT(at("Введение"), at("Результаты расчетов установившихся электроэнергетических режимов"));
  EXPECT_LT(at("Нормальная схема электрической сети"), at("Заключение"));
  EXPECT_LT(static_cast<std::size_t>(at("Заключение")), all.size());
  bool contents_field = false;
  for (const pugi::xpath_node& node : written.body().select_nodes("//w:instrText"))
    contents_field = contents_field || std::string(node.node().text().get()).find("TOC") != std::string::npos;
  EXPECT_TRUE(contents_field);
  // Numbering has to come from Word's own lists, not from typed digits: both the introduction
  // heading and an item of the conclusion must refer to a list.
  EXPECT_NE(test::WrittenDocx::num_id(written.paragraph("Введение")), -1);
  EXPECT_NE(test::WrittenDocx::num_id(written.paragraph("Технические требования к параметрам вновь устанавливаемого "
                                                         "основного электротехнического оборудования приведены в "
                                                         "таблице _.")),
            -1);
}

// The document as written: what a section says about its scheme type and what the conclusion sums up.
class SteadyStateNoteDocument : public SteadyStateNoteTest {
 protected:
  std::vector<std::string> written(std::shared_ptr<SteadyStateNoteConfig> raw) {
    auto note = generated(std::move(raw));
    WordExporter exporter;
    exporter.set_final_messages(nullptr);
    test::WrittenDocx document(note->export_(exporter, dir / "ПЗ.docx"));
    return document.texts();
  }
  // The paragraphs after a heading up to the next heading of the scheme types or the conclusion.
  static std::vector<std::string> under(const std::vector<std::string>& all, const std::string& heading) {
    auto at = std::find(all.begin(), all.end(), heading);
    std::vector<std::string> out;
    if (at == all.end()) return {"no heading " + heading};
    // Scheme-type sections follow one another, so without the title check the text of the next
    // ones would run into this one.
    for (++at; at != all.end() && *at != "Заключение" && !type_srs_title(*at); ++at) out.push_back(*at);
    return out;
  }
  static bool type_srs_title(const std::string& text) {
    for (const auto& code : TYPE_SRS_VALUES)
      if (text == type_srs_description(code)) return true;
    return false;
  }
  static std::vector<std::string> conclusion(const std::vector<std::string>& all) {
    auto at = std::find(all.begin(), all.end(), "Заключение");
    // A missing heading gives an empty list; callers assert the number of paragraphs before
    // indexing.
    return at == all.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, all.end());
  }
  // Removes the one finding that SetUp stores. The table itself stays, only empty, and a test can
  // add rows to it again.
  void clear_not_modelled() const {
    sql::Connection connection(db, std::chrono::milliseconds(1000));
    connection.execute("DELETE FROM NOT_MODELED");
  }
};

TEST_F(SteadyStateNoteDocument, SchemeTypesWithoutSituationsWereNotCalculated) {
  const auto all = written(config());
  EXPECT_EQ(under(all, "Нормальная схема электрической сети"), std::vector<std::string>{kNoDeviation});
  // None of these four types has a row in Combinations. They must say that nothing was calculated,
  // which is a different statement from finding no deviations, as the normal scheme does above.
  for (const char* code : {"Р", "РО", "РР", "РРО"})
    EXPECT_EQ(under(all, std::string(type_srs_description(code))),
              std::vector<std::string>{"Расчеты для данной схемы электрической сети не выполнялись."})
        << code;
  // The outage that did not converge is told so, at the head of its section.
  const auto outage = under(all, std::string(type_srs_description("О")));
  ASSERT_FALSE(outage.empty());
  EXPECT_EQ(outage.front(), "Режим не существует (расчет не сходится) при следующих нормативных возмущениях.");
}

TEST_F(SteadyStateNoteDocument, TablesAreCitedOnlyWhereTheyWereMade) {
  constexpr const char* kTablesCited =
      "Результаты расчетов установившихся режимов в табличном виде представлены в приложении В.";
  // A run that gave the note all its appendices, none of tables.
  auto run = config();
  // The flag is set but no appendix is added, so the note knows that it has no tables and must not
  // mention them anywhere.
  run->run_appendices_given = true;
  for (const std::string& text : written(run)) EXPECT_EQ(text.find("в табличном виде"), std::string::npos) << text;
  // A stored run's tables may lie beside its database: they keep their usual letter.
  const auto stored = written(config());
  EXPECT_NE(std::find(stored.begin(), stored.end(), kTablesCited), stored.end());
}

// Generates twice from the same database: first with nothing found, then with two findings, and
// checks that the wording of the conclusion turns from "not required" to what was found and where.
TEST_F(SteadyStateNoteDocument, ConclusionStatesWhatTheResultsSupport) {
  clear_not_modelled();
  const auto clean = conclusion(written(config()));
  ASSERT_EQ(clean.size(), 4u);
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // paragraph and leaves its continuation open.
  EXPECT_EQ(clean[0].rfind("По результатам расчетов установившихся электроэнергетических режимов не требуется реализации "
                           "дополнительных мероприятий по усилению прилегающей сети 110 кВ и выше.", 0), 0u) << clean[0];
  EXPECT_EQ(clean[1], "На основании расчетов электроэнергетических режимов не требуется установка или модернизация "
                      "устройств ПА.");
  EXPECT_EQ(clean[3], "Установка средств компенсации реактивной мощности не требуется.");

  // A section over its МДП in the normal scheme, an outage that does not converge.
  append("HIGH_SECTION", DataTable::from_rows({"rm_id", "comb_id", "action_id", "psech", "pmax", "dP", "s_key",
                                               "Контролируемые элементы"},
                                              {{steady_note_int(1), steady_note_int(3), steady_note_int(1), Value{478.0},
                                                Value{450.0}, Value{28.0}, steady_note_text("1"), steady_note_text("Север – Центр")}}));
  // Puts back the row that was cleared above, so that a second scheme type, cited as section 3.2,
  // has a finding too.
  append("NOT_MODELED", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Контролируемые элементы"},
                                             {{steady_note_int(2), steady_note_int(2), steady_note_int(1), steady_note_text("-")}}));
  const auto found = conclusion(written(config()));
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0], "По результатам расчетов установившихся электроэнергетических режимов выявлены отклонения параметров "
                      "электроэнергетических режимов от допустимых значений: в нормальной схеме электрической сети – "
                      "превышение МДП (раздел 3.1); при нормативных возмущениях в нормальной схеме электрической сети – "
                      "режим не существует (расчет не сходится) (раздел 3.2). Требуются мероприятия по приведению "
                      "параметров электроэнергетических режимов в допустимые пределы.");
  // The overloaded section in the normal scheme is named in the first paragraph only. The ones on
  // automatic devices and on reactive compensation list just the regime that does not converge.
  EXPECT_EQ(found[1], "Необходимость установки или модернизации устройств ПА требует рассмотрения: при нормативных "
                      "возмущениях в нормальной схеме электрической сети – режим не существует (расчет не сходится) "
                      "(раздел 3.2).");
  EXPECT_EQ(found[3], "Необходимость установки средств компенсации реактивной мощности требует рассмотрения: при "
                      "нормативных возмущениях в нормальной схеме электрической сети – режим не существует (расчет не "
                      "сходится) (раздел 3.2).");
  // A single finding left beside a "not required" would make the conclusion contradict itself, so
  // none of the four paragraphs may keep that wording.
  for (const std::string& item : found) EXPECT_EQ(item.find("не требуется"), std::string::npos) << item;
}

TEST_F(SteadyStateNoteTest, TheReactiveBalanceSectionHearsOfTheVoltagesFound) {
  // 79 kV in the normal scheme, below both limits: 79 % of 100 and about 85.9 % of 92. No other
  // voltage is stored.
  append("LOW_U", DataTable::from_rows({"rm_id", "comb_id", "action_id", "vras", "umin", "umin_av", "otv_min",
                                        "otv_min_av", "s_key", "Контролируемые элементы"},
                                       {{steady_note_int(1), steady_note_int(3), steady_note_int(1), Value{79.0},
                                         Value{100.0}, Value{92.0}, Value{79.0}, Value{85.9}, steady_note_text("17"),
                                         steady_note_text("ПС Лесная 110")}}));
  VoltageFindings heard;
  // The part only notes what it is told and returns a null section; generation must accept that
  // and go on. It holds heard by reference, so it may not outlive this test.
  steady_state_note_parts().brm = [&](const AppendixManager&, std::int64_t, const VoltageFindings& findings) {
    heard = findings;
    return std::shared_ptr<SectionBase>();
  };
  generated(config());
  // The first text covers the normal scheme alone. The second joins all scheme types with a
  // semicolon and also counts the regime that does not converge, though no voltage was stored for
  // it.
  EXPECT_EQ(heard.normal_scheme, "в нормальной схеме электрической сети – снижение напряжения ниже допустимого (раздел 3.1)");
  EXPECT_EQ(heard.any_scheme, "в нормальной схеме электрической сети – снижение напряжения ниже допустимого (раздел 3.1); "
                              "при нормативных возмущениях в нормальной схеме электрической сети – режим не существует "
                              "(расчет не сходится) (раздел 3.2)");
}

TEST(SteadyStateAbbreviations, FiftySixSortedWithoutCase) {
  const auto& entries = note_abbreviations();
  ASSERT_EQ(entries.size(), 56u);
  std::vector<std::string> keys;
  for (const auto& entry : entries) keys.push_back(entry.abbrev);
  EXPECT_EQ(keys.front(), "АДН");
  EXPECT_EQ(keys.back(), "ШР");
  const auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
  // By plain character codes the small letters of "Минэнерго" would put it after МСК, since
  // capitals come first. Without regard to case the second letters decide: Д, И, С.
  EXPECT_LT(at("МДП"), at("Минэнерго России"));
  EXPECT_LT(at("Минэнерго России"), at("МСК"));
  // The same holds for a word in small letters: "отп." comes directly after "ОП", not at the end
  // of the list.
  EXPECT_EQ(at("отп.") - at("ОП"), 1);
  EXPECT_EQ(abbreviations_section()->paragraphs.front().text_at("text"), "АДН\t–\tаварийно допустимое напряжение");
  // The note says АО for an emergency outage, and uses every one of these.
  const auto description = [&](const char* key) { return entries.at(at(key)).description; };
  EXPECT_EQ(description("АО"), "аварийное отключение");
  for (const char* key : {"АДН", "МДН", "СРС", "ТНВ", "ПСМТ", "РУ"}) EXPECT_LT(at(key), static_cast<long>(keys.size())) << key;
}

// The reactive-balance table of the note names its devices short (ШР, СТК, Х.Х. …): each is explained.
TEST(SteadyStateAbbreviations, TheBalanceTableUsesOnlyExplainedOnes) {
  std::set<std::string> explained;
  for (const auto& entry : note_abbreviations()) explained.insert(entry.abbrev);
  std::size_t checked = 0;
  for (const auto& row : brm::BalanceQ::ROWS) {
    // Rows with hidden keys are passed over, so their abbreviations need no explanation.
    if (std::find(brm::BalanceQ::HIDDEN_ROW_KEYS.begin(), brm::BalanceQ::HIDDEN_ROW_KEYS.end(), row.key) !=
        brm::BalanceQ::HIDDEN_ROW_KEYS.end())
      continue;
    std::string name(row.title);
    // Punctuation becomes spaces so that abbreviations in brackets or joined by a slash are
    // checked one by one. The full stop is kept, as it belongs to forms such as "Х.Х.".
    for (char& c : name)
      if (c == ',' || c == '(' || c == ')' || c == '/' || c == ':') c = ' ';
    std::istringstream words(name);
    for (std::string word; words >> word;) {
      // Keeps words of two or more characters written wholly in capitals. "ШР" stays; "кВ" drops
      // out because its upper-case form differs; "110" drops out because lower-casing leaves it
      // unchanged, so it has no letters.
      if (text::utf8_length(word) < 2 || text::to_upper(word) != word || text::to_lower(word) == word) continue;
      ++checked;
      EXPECT_TRUE(explained.contains(word)) << "«" << word << "» of the row «" << row.title << "»";
    }
  }
  // Guards against an empty pass: if the titles or the filter changed so that no words were left,
  // the loop alone would still succeed.
  EXPECT_GE(checked, 7u);
}

}  // namespace
}  // namespace velto::notes
