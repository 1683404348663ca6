// The skeleton notes with their fixed texts over a fake data source, and the module that names
// their files.

#include "domain/explanatory_notes/notes/other/other_notes.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/notes/note_factory.h"
#include "domain/explanatory_notes/notes/other/explanatory_notes_module.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace velto::notes {
namespace {

// Records each request in the test's vector and answers by type: "short_circuit" gets the first
// node, whatever else is asked gets the second. The vector is held by plain pointer, so it must
// outlive the source.
class FakeSource final : public QueryDataSource {
 public:
  FakeSource(Node sc, Node equipment, std::vector<Node>* requests) : sc_(std::move(sc)), equipment_(std::move(equipment)), requests_(requests) {}
  Node query(const Node& request) override {
    requests_->push_back(request);
    return request.text_at("type") == "short_circuit" ? sc_ : equipment_;
  }

 private:
  Node sc_, equipment_;
  std::vector<Node>* requests_;
};

// Returns a note that is initialised but not yet generated. The output path is empty because these
// tests read the sections in memory and export nothing.
template <class Note>
std::unique_ptr<Note> initialised(Node sc, Node equipment, std::vector<Node>& requests, std::int64_t year = 2030) {
  auto note = std::make_unique<Note>();
  // The two nodes are copied into the lambda because they are parameters that end with this call,
  // while the factory lives on in the note. The request vector is taken by reference: it belongs
  // to the caller and must outlive the note.
  note->class_data_source = [&, sc, equipment](const std::string&) {
    return std::make_unique<FakeSource>(sc, equipment, &requests);
  };
  auto config = std::make_shared<ShortCircuitNoteConfig>("db", "");
  config->calculation_year = year;
  note->initialize(config);
  return note;
}

// A wrong index or a section of another class throws here, so the test fails with an exception and
// does not read a wrong object.
const SectionBase& section_of(const ExplanatoryNoteBase& note, std::size_t index) {
  return dynamic_cast<const SectionBase&>(*note.sections.at(index));
}

// A section's table is a variant; std::get throws if the first one is not held as an ITable, for
// example when it was given as a plain node.
const TableBase& table_of(const SectionBase& section) {
  return dynamic_cast<const TableBase&>(*std::get<std::shared_ptr<ITable>>(section.tables.at(0)));
}

TEST(ShortCircuitNote, EmptyDataGivesHeaderOnlyTablesAndNoFinding) {
  std::vector<Node> requests;
  auto note = initialised<ShortCircuitNote>(Node::map(), Node::list(), requests);
  note->generate();
  // Asserted because the next lines index both requests. Their order is part of the check:
  // short-circuit currents first, equipment verification second.
  ASSERT_EQ(requests.size(), 2u);
  // The whole node is compared, so an extra key in the request would fail the test too.
  EXPECT_EQ(requests[0], Node::map({{"type", "short_circuit"}, {"year", 2030}}));
  EXPECT_EQ(requests[1].text_at("type"), "equipment_verification");
  ASSERT_EQ(note->sections.size(), 5u);
  EXPECT_EQ(section_of(*note, 0).paragraphs[0].text_at("text"),
            "С целью выявления случаев несоответствия первичного оборудования токам короткого замыкания (КЗ) по условиям "
            "отключающей способности, термической и электродинамической стойкости, выполнен расчёт токов КЗ на объекте "
            "проектирования на 2030 г.");
  const TableBase& results = table_of(section_of(*note, 1));
  EXPECT_EQ(results.caption, "Результаты расчётов токов КЗ на 2030 г");
  // The year of the calculation also heads the last column, so it must follow calculation_year
  // just as the caption does.
  EXPECT_EQ(results.headers.back(), "2030 г");
  EXPECT_TRUE(results.rows.empty());
  EXPECT_EQ(section_of(*note, 2).paragraphs.back().text_at("text"),
            "По результатам проверки оборудование, не соответствующее токам КЗ, не выявлено.");
  EXPECT_EQ(table_of(section_of(*note, 3)).headers,
            (std::vector<std::string>{"Наименование объекта", "Номинальное напряжение, кВ", "Данные", "Значение"}));
  EXPECT_TRUE(table_of(section_of(*note, 3)).rows.empty());
  EXPECT_EQ(section_of(*note, 4).title, "Заключение");
}

TEST(ShortCircuitNote, RowsAndAMissingComplianceThatCountsAsFailing) {
  std::vector<Node> requests;
  // The one-phase current is left out on purpose: one object still gives two rows, and the second
  // shows an empty value.
  const Node sc = Node::map({{"results", Node::list({Node::map({{"object_name", "ПС А"}, {"voltage", 110}, {"i_3phase", 12.5}})})}});
  // The first item passes, so the finding asserted at the end comes from the second alone, which
  // carries no compliance key.
  const Node equipment = Node::list({Node::map({{"equipment_type", "В"}, {"compliance", "pass"}}),
                                     Node::map({{"equipment_type", "Р"}, {"note", "старый"}})});
  auto note = initialised<ShortCircuitNote>(sc, equipment, requests);
  note->generate();
  const TableBase& results = table_of(section_of(*note, 1));
  ASSERT_EQ(results.rows.size(), 2u);
  EXPECT_EQ(results.rows[0], Node::list({"ПС А", "110", "I(3ф), кА", "12.5"}));
  // The name and the voltage stand only in the first of an object's two rows; the second leaves
  // them blank.
  EXPECT_EQ(results.rows[1], Node::list({"", "", "I(1ф), кА", ""}));
  const TableBase& check = table_of(section_of(*note, 2));
  EXPECT_EQ(check.rows[1], Node::list({"Р", "", "", "", "", "", "Соответствует", "старый"}));
  EXPECT_EQ(section_of(*note, 2).paragraphs.back().text_at("text"),
            "По результатам проверки выявлено оборудование, требующее замены или модернизации.");
}

TEST(OtherNotes, FixedSectionsAndRefusals) {
  // All the notes of this test write to the one list, so back() is the latest request and says
  // nothing of the earlier ones.
  std::vector<Node> requests;
  auto single = initialised<SingleSidedModeNote>(Node::map(), Node::map(), requests);
  single->generate();
  EXPECT_EQ(requests.back().text_at("type"), "single_sided");
  ASSERT_EQ(single->sections.size(), 4u);
  EXPECT_EQ(section_of(*single, 3).paragraphs[0].text_at("text"), "Выводы по результатам расчётов режимов одностороннего включения.");
  auto stability = initialised<StaticStabilityNote>(Node::map(), Node::map(), requests);
  stability->generate();
  ASSERT_EQ(stability->sections.size(), 5u);
  EXPECT_EQ(section_of(*stability, 1).title, "Методика расчёта");

  // The breaker table is passed as the second node, which the fake returns for requests of types
  // other than "short_circuit". An empty map under that key is enough to put one table into
  // appendix Г.
  auto with = initialised<ShortCircuitNoteWithAppendices>(Node::map(), Node::map({{"breaker_check_table", Node::map()}}), requests);
  with->generate();
  EXPECT_EQ(requests.back().get("include_tables"), Node(true));
  EXPECT_EQ(section_of(*with, 0).paragraphs[0].text_at("text"), "В настоящей записке представлены результаты расчёта токов короткого замыкания на 2030 год.");
  EXPECT_EQ(with->appendix_manager.get_all_appendices().size(), 2u);
  EXPECT_EQ(with->get_appendix("Г").front()->tables.size(), 1u);

  // Two refusals of generate in turn: first the note has no configuration, then it has one but no
  // class_data_source. The variant with appendices refuses the first case with the same words
  // under RuntimeError.
  StaticStabilityNote fresh;
  EXPECT_EQ(velto::test::error_of<NoteNotInitializedError>([&] { fresh.generate(); }),
            "Записка должна быть инициализирована до генерации");
  fresh.initialize(std::make_shared<StaticStabilityNoteConfig>("db", ""));
  EXPECT_EQ(velto::test::error_of<DataSourceError>([&] { fresh.generate(); }), "Источник данных не настроен");
  ShortCircuitNoteWithAppendices plain;
  EXPECT_EQ(velto::test::error_of<RuntimeError>([&] { plain.generate(); }), "Записка должна быть инициализирована до генерации");
}

TEST(TechnicalRequirementsTable, OneRowPerObjectParameter) {
  TechnicalRequirementsTable table;
  table.populate_from_data(Node::map({{"objects", Node::list({Node::map(
                                                      {{"name", "ПС Б"}, {"voltage", "220"},
                                                       {"parameters", Node::map({{"Iоткл", "40"}, {"Iдин", "102"}})}})})}}));
  ASSERT_EQ(table.rows.size(), 2u);
  // The parameters keep the order in which they were given, so Iдин comes second, and the object's
  // name and voltage are repeated in its row.
  EXPECT_EQ(table.rows[1], Node::list({"ПС Б", "220", "Iдин", "102"}));
}

TEST(NoteFactory, KindsAndPaths) {
  EXPECT_EQ(velto::test::error_of<ValueError>([] { ExplanatoryNoteFactory::create("x", std::make_shared<BaseNoteConfig>("db", "")); }),
            "Неизвестный тип записки: x");
  // This kind is refused by the factory with the same message as a made-up name.
  EXPECT_EQ(velto::test::error_of<ValueError>(
                [] { ExplanatoryNoteFactory::create("reactive_power_balance", std::make_shared<BaseNoteConfig>("db", "")); }),
            "Неизвестный тип записки: reactive_power_balance");
  // The factory returns a base pointer, so the cast is what proves the class. The temporary owner
  // lives until the end of the whole expression, which keeps get() valid for it.
  EXPECT_NE(dynamic_cast<ShortCircuitNote*>(
                ExplanatoryNoteFactory::create("short_circuit", std::make_shared<ShortCircuitNoteConfig>("db", "")).get()),
            nullptr);
  // With no path in the configuration and none passed as a parameter there is nowhere to write, so
  // the call is refused.
  EXPECT_EQ(velto::test::error_of<ValueError>(
                [] { ExplanatoryNoteFactory::generate_and_export("static_stability", std::make_shared<BaseNoteConfig>("db", "")); }),
            "output_path должен быть указан в config или передан как параметр");
  // An empty database path is refused by create itself, before any generate.
  EXPECT_EQ(velto::test::error_of<DataSourceError>(
                [] { ExplanatoryNoteFactory::create("static_stability", std::make_shared<BaseNoteConfig>("", "")); }),
            "Источник данных отсутствует в конфигурации");
}

TEST(ExplanatoryNotesModule, KindsTitlesAndFileNames) {
  EXPECT_EQ(calculation_note_kind("regime").note_type, "steady_state");
  EXPECT_EQ(calculation_note_kind("balance").title, "Баланс реактивной мощности");
  // An unknown calculation gets the general title and an empty note_type, not an error; the
  // refusal comes only from generate_after_calculation.
  EXPECT_EQ(calculation_note_kind("прочее").title, "Пояснительная записка");
  EXPECT_TRUE(calculation_note_kind("прочее").note_type.empty());

  velto::test::TempDir dir;
  ExplanatoryNotesModule module("db", dir / "out");
  // The directory did not exist before: constructing the module makes it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out"));
  EXPECT_EQ(velto::test::error_of<ValueError>([&] { module.generate_after_calculation("x", Node::map()); }),
            "Unknown calculation type: x");
  // The skeleton has no data source of its own: the failure names the kind, its cause chained.
  const std::string failure = velto::test::error_of<RuntimeError>(
      [&] { module.generate_after_calculation("stability", Node::map({{"year", 2031}})); });
  EXPECT_EQ(failure, "Failed to generate static_stability note");
  // "regime" without a year names its file by 2028; the steady-state note refuses the placeholder source.
  try {
    module.generate_after_calculation("regime", Node::map());
    // Reached only if nothing was thrown; without it a call that succeeds would pass unnoticed.
    ADD_FAILURE();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to generate steady_state note");
  }
  const auto config = module.config_from_results("tkz", Node::map({{"project", "П"}}));
  const auto* sc = dynamic_cast<const ShortCircuitNoteConfig*>(config.get());
  // Asserted since the pointer is read next. A null would mean that "tkz" gave another
  // configuration class.
  ASSERT_NE(sc, nullptr);
  // The results hold no year, so the default applies, while the project is taken from them.
  EXPECT_EQ(sc->calculation_year, 2028);
  EXPECT_EQ(sc->project, "П");
  EXPECT_EQ(sc->title, "Расчёт токов короткого замыкания");
}

}  // namespace
}  // namespace velto::notes
