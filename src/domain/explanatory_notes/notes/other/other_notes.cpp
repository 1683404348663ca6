/*
 * Builds the contents of the short-circuit, single-sided switching and static stability notes.
 * Each generate() first checks through a shared helper that the note is initialised and has a
 * source that answers queries, then sends its requests, adds sections in their fixed order and
 * sets the generated flag last. The two short-circuit notes share five sections built by one
 * function; the variant with appendices puts an introduction before them and appendices after
 * them. The other two notes store the answer and add sections of constant text. Missing or null
 * values in the answers become empty cells, not errors.
 */
#include "domain/explanatory_notes/notes/other/other_notes.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/exceptions.h"

namespace velto::notes {
namespace {

// Holds bare pointers, so it is meant for string literals, which live as long as the program.
struct FixedSection {
  const char* title;
  const char* paragraph;
};

// The config's calculation year as text; empty when the record has no such field.
std::string year_text(const BaseNoteConfig& config) {
  // The copy must outlive the pointer that find returns, so it is not left as a temporary.
  const Node fields = config.to_dict();
  const Node* year = fields.find("calculation_year");
  return year && !year->is_null() ? year->to_text() : std::string();
}

// Unlike year_text, this accepts numbers only and gives 0 for a missing or non-numeric year, so a
// request carries a numeric year in every case.
Node year_value(const BaseNoteConfig& config) {
  const Node fields = config.to_dict();
  const Node* year = fields.find("calculation_year");
  return year && year->is_number() ? Node(year->as_int()) : Node(0);
}

// An absent key and a null value both give an empty string, which keeps the number of cells in a
// row constant.
std::string cell(const Node& entry, std::string_view key) {
  const Node* value = entry.find(key);
  return value && !value->is_null() ? value->to_text() : std::string();
}

// The refusals every skeleton shares, then the source that answers queries.
QueryDataSource& queried_source(const ExplanatoryNoteBase& note, bool plain_errors) {
  // Initialisation is checked before the source, so a note that fails both checks reports the
  // first. The flag plain_errors changes the exception type but not the message.
  if (!note.is_initialized()) {
    const std::string message = "Записка должна быть инициализирована до генерации";
    if (plain_errors) throw RuntimeError(message);
    throw NoteNotInitializedError(message);
  }
  // The cast gives null both when no source is set and when the source is of a kind that cannot
  // answer queries, so one test covers both cases.
  auto* source = dynamic_cast<QueryDataSource*>(note.data_source.get());
  if (!source) {
    const std::string message = "Источник данных не настроен";
    if (plain_errors) throw ValueError(message);
    throw DataSourceError(message);
  }
  return *source;
}

// For a config with year 2030 the call with "short_circuit" gives {"type": "short_circuit",
// "year": 2030}.
Node request(std::string_view type, const BaseNoteConfig& config) {
  return Node::map({{"type", std::string(type)}, {"year", year_value(config)}});
}

// The section comes back unattached, so a caller can put more paragraphs and tables into it before
// adding it to the note.
std::shared_ptr<SectionBase> paragraph_section(const char* title, const std::string& paragraph) {
  auto section = std::make_shared<SectionBase>(title);
  section->add_paragraph(Node(paragraph));
  return section;
}

// Sections are added in the order of the list, which is their order in the note.
void add_fixed_sections(ExplanatoryNoteBase& note, std::initializer_list<FixedSection> fixed) {
  for (const FixedSection& each : fixed) note.add_section(paragraph_section(each.title, each.paragraph));
}

// Only the entries that are mappings count, both for the rows and for the verdict.
std::vector<Node> equipment_entries(const Node& equipment) {
  // An answer that is not a list gives an empty vector, and list items of other types are dropped
  // without an error.
  std::vector<Node> entries;
  if (equipment.is_list())
    for (const Node& entry : equipment.as_list())
      if (entry.is_map()) entries.push_back(entry);
  return entries;
}

// The five sections shared by both short-circuit notes.
void add_short_circuit_sections(ExplanatoryNoteBase& note, const std::string& year, const Node& sc_data,
                                const Node& equipment, const Node& requirements) {
  // The neighbouring literals are joined by the compiler before the + operators run, so the year
  // lands between two complete pieces of text.
  auto conditions = paragraph_section(
      "Расчётные условия",
      "С целью выявления случаев несоответствия первичного оборудования токам короткого замыкания (КЗ) по условиям "
      "отключающей способности, термической и электродинамической стойкости, выполнен расчёт токов КЗ на объекте "
      "проектирования на " + year + " г.");
  // The list of standards is one paragraph with line breaks inside it, not a paragraph per item.
  conditions->add_paragraph(Node(
      "Расчёты выполнены в соответствии со следующими нормативными документами:\n"
      "- ГОСТ Р 52736-2007 «Короткие замыкания в электроустановках. Методы расчёта электродинамического и термического "
      "действия тока КЗ»;\n"
      "- ГОСТ Р 52565-2006 «Выключатели переменного тока на напряжении от 3 до 750 кВ»;\n"
      "- РД 153-34.0-20.527-98 «Руководящие указания по расчёту токов КЗ»."));
  note.add_section(conditions);

  auto results = paragraph_section("Результаты расчётов токов КЗ",
                                   "Результаты расчётов токов КЗ на стороне 110 кВ и выше в прилегающей электрической сети.");
  // The year appears both in the table's title and as the heading of its value column.
  auto sc_table = std::make_shared<ShortCircuitTable>("Результаты расчётов токов КЗ на " + year + " г");
  sc_table->add_header({"Наименование объекта", "Номинальное напряжение, кВ", "Параметр", year + " г"});
  // Without a "results" list the table is still added, with its header alone.
  if (const Node* list = sc_data.find("results"); list && list->is_list())
    for (const Node& result : list->as_list()) {
      // Each result takes two rows, three-phase current first. With i_3phase 12.5 and i_1phase
      // 10.1 the first row ends in "I(3ф), кА", 12.5 and the second in "I(1ф), кА", 10.1.
      sc_table->add_row({cell(result, "object_name"), cell(result, "voltage"), "I(3ф), кА", cell(result, "i_3phase")});
      // The name and voltage are left blank here because the row above already carries them.
      sc_table->add_row({"", "", "I(1ф), кА", cell(result, "i_1phase")});
    }
  results->add_table(sc_table);
  note.add_section(results);

  auto check = paragraph_section("Проверка соответствия существующего оборудования токам КЗ",
                                 "Результаты проверки существующего оборудования на соответствие токам КЗ.");
  auto check_table = std::make_shared<EquipmentCheckTable>("Проверка оборудования");
  // These eight headings correspond by position to the eight cells of add_row below, so a change
  // to one list needs the same change to the other.
  check_table->add_header({"Вид оборудования", "Наименование присоединения", "Тип оборудования", "I_откл., кА",
                           "I_терм., кА", "I_дин., кА", "Результат", "Примечание"});
  // Filtered once and kept, so that the rows and the closing sentence work on the same entries.
  const std::vector<Node> entries = equipment_entries(equipment);
  for (const Node& entry : entries) {
    const std::string compliance = cell(entry, "compliance");
    check_table->add_row({cell(entry, "equipment_type"), cell(entry, "connection_name"), cell(entry, "model"),
                          cell(entry, "i_breaking"), cell(entry, "i_thermal"), cell(entry, "i_dynamic"),
                          compliance.empty() ? "Соответствует" : compliance, cell(entry, "note")});
  }
  check->add_table(check_table);
  const bool all_pass = std::all_of(entries.begin(), entries.end(), [](const Node& e) { return cell(e, "compliance") == "pass"; });
  check->add_paragraph(Node(all_pass ? "По результатам проверки оборудование, не соответствующее токам КЗ, не выявлено."
                                     : "По результатам проверки выявлено оборудование, требующее замены или модернизации."));
  note.add_section(check);

  auto demands = paragraph_section("Технические требования к параметрам вновь устанавливаемого оборудования",
                                   "Технические требования к параметрам первичного оборудования 110 кВ и выше вновь "
                                   "сооружаемых ячеек.");
  auto demands_table = std::make_shared<TechnicalRequirementsTable>("Технические требования к оборудованию");
  // This call adds the table's header as well. With the default empty requirements the table
  // consists of that header.
  demands_table->populate_from_data(requirements);
  demands->add_table(demands_table);
  note.add_section(demands);

  note.add_section(paragraph_section("Заключение", "Выполнены расчёты токов короткого замыкания на " + year +
                                                       " г. Проведена проверка соответствия существующего оборудования "
                                                       "расчётным токам КЗ. Определены технические требования к вновь "
                                                       "устанавливаемому оборудованию."));
}

}  // namespace

// Flattens objects with nested parameters into rows. An object with two parameters gives two rows,
// both repeating its name and voltage.
void TechnicalRequirementsTable::populate_from_data(const Node& data) {
  // Added before the data is checked, so a table without objects still has its headings.
  add_header({"Наименование объекта", "Номинальное напряжение, кВ", "Данные", "Значение"});
  const Node* objects = data.find("objects");
  if (!objects || !objects->is_list()) return;
  for (const Node& object : objects->as_list()) {
    const Node* parameters = object.find("parameters");
    // An object without a mapping of parameters is skipped whole, so its name does not appear in
    // the table.
    if (!parameters || !parameters->is_map()) continue;
    for (const auto& [parameter, value] : parameters->as_map())
      add_row({cell(object, "name"), cell(object, "voltage"), parameter, value.is_null() ? "" : value.to_text()});
  }
}

// Asks the source twice, for the currents and for the equipment check, before it adds anything, so
// a query that throws leaves no half-built run of sections from this call.
void ShortCircuitNote::generate() {
  // The false argument selects the note-specific exceptions, NoteNotInitializedError and
  // DataSourceError.
  QueryDataSource& source = queried_source(*this, false);
  const Node sc_data = source.query(request("short_circuit", *config));
  const Node equipment = source.query(request("equipment_verification", *config));
  add_short_circuit_sections(*this, year_text(*config), sc_data, equipment, requirements);
  // Set after the last section, so an exception on the way does not mark the note as generated.
  _is_generated = true;
}

// Follows the same course as ShortCircuitNote, with an introduction in front and appendices
// behind. The true argument below makes the refusals a RuntimeError or a ValueError.
void ShortCircuitNoteWithAppendices::generate() {
  QueryDataSource& source = queried_source(*this, true);
  const Node sc_data = source.query(request("short_circuit", *config));
  // The usual request is extended with a flag that asks for tables; the answer serves the
  // equipment section and is searched again for the appendix tables further down.
  Node detailed = request("equipment_verification_detailed", *config);
  detailed.set("include_tables", true);
  const Node equipment = source.query(detailed);
  const std::string year = year_text(*config);
  // Has to be added before the shared sections, because the note keeps the order of the calls.
  add_section(paragraph_section("Введение", "В настоящей записке представлены результаты расчёта токов короткого "
                                            "замыкания на " + year + " год."));
  add_short_circuit_sections(*this, year, sc_data, equipment, requirements);

  // Read once and kept to the end of the method: the flag, the specification data and the figure
  // paths are all taken from this copy.
  const Node fields = config->to_dict();
  const Node* include = fields.find("include_technical_specification");
  // A config without the flag gets the specification; it is left out only when the flag is present
  // and false-like.
  if (!include || include->truthy()) {
    auto specification = std::make_shared<TechnicalSpecificationAppendix>();
    // Without specification data the appendix is filled from an empty mapping.
    specification->populate_from_data(fields.get("technical_specification", Node::map()));
    add_appendix(specification);
  }
  auto results = std::make_shared<ShortCircuitResultsAppendix>("Г");
  // The keys are built from the year, so "2026" reads "sc_figure_2026". Each year is independent:
  // one figure may be given without the other.
  for (const char* figure_year : {"2026", "2030"}) {
    const Node* figure = fields.find(std::string("sc_figure_") + figure_year);
    // A value that is not text, or is empty text, counts as no figure, so no empty path reaches
    // the appendix.
    if (figure && figure->is_text() && !figure->as_text().empty())
      results->add_sc_calculation_figures(figure_year, text::to_path(figure->as_text()));
  }
  // The appendix tables are looked up by key, which needs a mapping; with another kind of answer
  // this step is passed over.
  if (equipment.is_map()) {
    using Adder = void (ShortCircuitResultsAppendix::*)(AppendixBase::TableEntry);
    // Pairs each key of the answer with the member function that takes its table. The order here
    // is the order in which tables are added, and a further table needs just one more pair.
    const std::pair<const char*, Adder> tables[] = {
        {"breaker_check_table", &ShortCircuitResultsAppendix::add_breaker_check_table},
        {"disconnector_check_table", &ShortCircuitResultsAppendix::add_disconnector_check_table},
        {"ct_check_table", &ShortCircuitResultsAppendix::add_ct_check_table},
        {"plc_check_table", &ShortCircuitResultsAppendix::add_plc_check_table}};
    // A missing or null table is skipped without affecting the others.
    for (const auto& [key, add] : tables)
      if (const Node* table = equipment.find(key); table && !table->is_null()) ((*results).*add)(*table);
  }
  // Added even when no figure or table was found.
  add_appendix(results);
  _is_generated = true;
}

// The source must answer before sections are added, so a failing query stops the note early. The
// answer is kept in the data member; the text below is constant and does not depend on it.
void SingleSidedModeNote::generate() {
  data = queried_source(*this, false).query(request("single_sided", *config));
  add_fixed_sections(*this, {{"Расчётные условия", "Описание расчётных условий для режимов одностороннего включения."},
                             {"Результаты расчётов режимов ХХ", "Результаты расчётов режимов холостого хода."},
                             {"Анализ уровней напряжения", "Анализ уровней напряжения в режимах одностороннего включения."},
                             {"Выводы", "Выводы по результатам расчётов режимов одностороннего включения."}});
  _is_generated = true;
}

// Works like SingleSidedModeNote::generate, with the request type "stability" and five constant
// sections. The answer goes into the data member and does not change the wording.
void StaticStabilityNote::generate() {
  data = queried_source(*this, false).query(request("stability", *config));
  add_fixed_sections(*this, {{"Исходные данные", "Исходные данные для расчёта статической устойчивости."},
                             {"Методика расчёта", "Описание методики расчёта статической устойчивости."},
                             {"Результаты расчётов", "Результаты расчётов статической устойчивости."},
                             {"Анализ запасов устойчивости", "Анализ запасов статической устойчивости."},
                             {"Заключение", "Заключение по результатам расчётов статической устойчивости."}});
  _is_generated = true;
}

}  // namespace velto::notes
