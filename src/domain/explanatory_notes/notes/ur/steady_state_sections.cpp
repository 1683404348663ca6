/*
 * Builds the fixed Russian wording of the steady-state note as SectionBase objects for the caller
 * to place. Each builder makes a new section on every call; only the sorted abbreviation list is
 * kept between calls. The blocks of the main section share one helper that writes their heading as
 * a paragraph. The conclusion takes its wording from three helpers that query NoteFindings, and
 * these separate "nothing was calculated" from "calculated and nothing found", because an empty
 * finding text alone cannot tell the two apart.
 */
#include "domain/explanatory_notes/notes/ur/steady_state_sections.h"

#include <algorithm>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/services/mu_ur/rbu_temperature.h"

namespace velto::notes {
namespace {

// The section title stays empty and the heading goes in as the first paragraph, so the block must
// be created here before any other text is added to it.
std::shared_ptr<SectionBase> untitled_block(const std::string& heading) {
  auto block = std::make_shared<SectionBase>("", 2);
  block->add_paragraph(Node(heading), true);
  return block;
}

}  // namespace

// Returns a reference to a list that lives until the program ends, so callers may keep it. The
// list is filled and sorted on the first call, and later calls reuse it.
const std::vector<Abbreviation>& note_abbreviations() {
  // The lambda lets the list be sorted before it becomes const. Initialisation of a local static
  // runs once even when several threads arrive together.
  static const std::vector<Abbreviation> entries = [] {
    std::vector<Abbreviation> list{
        {"АДТН", "аварийно допустимая токовая нагрузка"},
        {"АДН", "аварийно допустимое напряжение"},
        {"АО", "аварийное отключение"},
        {"БСК", "батарея статических конденсаторов"},
        {"АТ", "автотрансформатор"},
        {"АЭС", "атомная электростанция"},
        {"В", "выключатель"},
        {"ВЛ", "воздушная линия электропередачи"},
        {"ВМ; МВ", "выключатель масляный; масляный выключатель"},
        {"ВН", "высшее напряжение"},
        {"ВЧЗ", "высокочастотный заградитель"},
        {"ГАЭС", "гидроаккумулирующая электростанция"},
        {"ГОСТ", "межгосударственный (национальный) стандарт"},
        {"ГПП", "главная понизительная подстанция"},
        {"ГРЭС", "государственная районная электростанция"},
        {"ГЭС", "гидроэлектростанция"},
        {"ДДТН", "длительно допустимая токовая нагрузка"},
        {"ДП", "диспетчерский пункт"},
        {"ЕЭС", "Единая энергетическая система"},
        {"КВЛ", "кабельно-воздушная линия электропередачи"},
        {"КЗ", "короткое замыкание"},
        {"КС", "контролируемое сечение"},
        {"ЛЭП", "линия электропередачи"},
        {"МДН", "минимально допустимое напряжение"},
        {"МДП", "максимально допустимый переток активной мощности"},
        {"Минэнерго России", "Министерство энергетики Российской Федерации"},
        {"МСК", "московское время"},
        {"МУ", "Методические указания по проектированию развития энергосистем, утвержденные приказом Минэнерго "
               "России от 06.12.2022 № 1286"},
        {"МУУ", "Методические указания по устойчивости энергосистем, утвержденные приказом Минэнерго России от "
                "03.08.2018 № 630"},
        {"НВ", "нормативное возмущение"},
        {"НДС", "налог на добавленную стоимость"},
        {"ОДЗ", "область допустимых значений"},
        {"ОДУ", "объединенное диспетчерское управление"},
        {"ОП", "опора"},
        {"отп.", "отпайка"},
        {"ОЭС", "объединенная энергетическая система"},
        {"ПА", "противоаварийная автоматика"},
        {"ПАР", "послеаварийный режим"},
        {"ПГУ", "парогазовая установка"},
        {"ПК", "программный комплекс"},
        {"ПС", "подстанция"},
        {"ПСМТ", "среднемесячная температура наружного воздуха наиболее теплого летнего месяца"},
        {"ПТУ", "паротурбинная установка"},
        {"РБУ", "режимно-балансовые условия"},
        {"РМ", "расчетная модель"},
        {"РУ", "распределительное устройство"},
        {"СКРМ", "средства компенсации реактивной мощности"},
        {"СК", "синхронный компенсатор"},
        {"СРМ", "схемно-режимные мероприятия"},
        {"СРС", "схемно-режимная ситуация"},
        {"СТК", "статический тиристорный компенсатор"},
        {"ТНВ", "температура наружного воздуха"},
        {"УР", "установившийся режим"},
        {"УШР", "управляемый шунтирующий реактор"},
        {"Х.Х.", "холостой ход"},
        {"ШР", "шунтирующий реактор"},
    };
    // Entries may be added above in any order, as the sort decides the printed one. Comparing
    // lower-cased text puts "отп." between "ОП" and "ОЭС"; a raw comparison would move it behind
    // every capitalised entry, since lower-case Cyrillic letters have higher codes. The sort is
    // stable, so entries whose abbreviations differ only in case keep the order they have here.
    std::stable_sort(list.begin(), list.end(), [](const Abbreviation& a, const Abbreviation& b) {
      return text::to_lower(a.abbrev) < text::to_lower(b.abbrev);
    });
    return list;
  }();
  return entries;
}

// Adds one paragraph per entry in the sorted order of note_abbreviations(), under a centred
// heading that takes no number.
std::shared_ptr<SectionBase> abbreviations_section() {
  SectionOptions options;
  options.heading_no_numbering = true;
  options.heading_alignment = "center";
  auto section = std::make_shared<SectionBase>("Перечень сокращений и обозначений", 1, options);
  // Tabs on both sides of the dash separate the abbreviation from its description, so neither text
  // should contain a tab of its own.
  for (const Abbreviation& entry : note_abbreviations())
    section->add_paragraph(Node(entry.abbrev + "\t–\t" + entry.description));
  return section;
}

// The text is fixed except for the project clause in the first sentence. The paragraphs that end
// in a colon introduce the dash items after them, so their order matters.
std::shared_ptr<SectionBase> introduction_section(const std::string& project) {
  auto section = std::make_shared<SectionBase>("Введение", 1);
  // Only the blank test uses the stripped text; the clause quotes the project as it was passed. A
  // project of "   " gives "работ выполнена в соответствии", and "ПС Северная" gives "работ по
  // титулу «ПС Северная» выполнена в соответствии".
  const std::string titul = text::strip(project).empty() ? "выполнена" : "по титулу «" + project + "» выполнена";
  section->add_paragraph(Node("Разработка книги «Балансы и режимы» в рамках проектно-изыскательских работ " + titul +
                              " в соответствии с Заданием на проектирование (ЗП)."));
  section->add_paragraph(Node("В книге «Балансы и режимы» выполняются расчеты установившихся режимов, и токов короткого "
                              "замыкания, исследуются вопросы регулирования напряжения и компенсации реактивной "
                              "мощности в целях:"));
  section->add_paragraph(Node("– формирования требований к оборудованию подстанций и линий электропередачи и "
                              "определения мероприятий, обеспечивающих допустимые параметры электроэнергетических "
                              "режимов;"));
  section->add_paragraph(Node("– определения требований к отключающей способности, термической и электродинамической "
                              "стойкости вновь устанавливаемых выключателей и другого оборудования, а также проверки "
                              "существующего оборудования по расчетным токам короткого замыкания."));
  section->add_paragraph(Node("Книга «Балансы и режимы» разработана с учетом следующих нормативных документов:"));
  // The entries carry neither the leading dash nor closing punctuation, as both are added below. A
  // new document should be written in the same way.
  const char* const documents[] = {
      "Схема и программа развития электроэнергетических систем России",
      "Методические указания по устойчивости энергосистем, утвержденные приказом Минэнерго России от 03.08.2018 № 630",
      "Методические указания по проектированию развития энергосистем, утвержденные приказом Минэнерго России от "
      "6 декабря 2022 г. № 1286",
      "Правила устройства электроустановок (ПУЭ), все действующие главы шестого и седьмого изданий с изменениями и "
      "дополнениями",
      "Постановление Правительства Российской Федерации от 30 декабря 2022 г. № 2556 «Об утверждении Правил разработки "
      "и утверждения документов перспективного развития электроэнергетики»",
      "Постановление Правительства Российской Федерации от 13 августа 2018 г. № 937 «Об утверждении Правил "
      "технологического функционирования электроэнергетических систем»",
      "Приказ Минэнерго России от 08 февраля 2019 г. № 81 «Об утверждении требований к перегрузочной способности "
      "трансформаторов и автотрансформаторов»",
  };
  std::vector<std::string> lines;
  for (const char* document : documents) lines.push_back(std::string("– ") + document);
  // The whole list is passed in one call, after the dashes are in place, and each returned line
  // becomes its own paragraph.
  for (const std::string& line : ExplanatoryNoteBase::add_punctuation(lines)) section->add_paragraph(Node(line));
  return section;
}

// The block is returned open for more content: the allowed_values slot of SteadyStateNoteParts
// appends its currents and voltages after what is written here. The temperatures keep the order in
// which the caller gives them.
std::shared_ptr<SectionBase> conditions_block(const std::vector<std::pair<std::int64_t, double>>& rbu_temperatures,
                                              const std::vector<std::string>& disabled_elements) {
  auto block = untitled_block("Расчетные условия");
  block->add_paragraph(Node("Расчеты установившихся электроэнергетических режимов выполнены в соответствии со следующими "
                            "нормативными документами:"));
  block->add_paragraph(Node("- Методическими указаниями по проектированию развития энергосистем;"));
  block->add_paragraph(Node("- Методическими указаниями по устойчивости энергосистем."));
  block->add_paragraph(Node("Рассмотрены следующие температурные и режимно-балансовые условия:"));
  // build_rbu_temperature_descriptions takes its codes as Value, so the integer codes are wrapped
  // first, each staying paired with its temperature.
  std::vector<std::pair<Value, double>> pairs;
  for (const auto& [code, temperature] : rbu_temperatures) pairs.emplace_back(Value(code), temperature);
  for (const std::string& line : ExplanatoryNoteBase::add_punctuation(build_rbu_temperature_descriptions(pairs)))
    block->add_paragraph(Node(line));
  if (!disabled_elements.empty()) {
    // The introductory sentence and the element lines are collected in one list node and added by
    // a single add_paragraph call, unlike the temperature lines, which are separate paragraphs.
    // With no elements the sentence is dropped too, so it never introduces an empty list.
    Node lines = Node::list({Node("При проведении расчетов рассмотрены НВ на следующих элементах сети:")});
    // Punctuation is set by position: the last element ends in a full stop and the others in a
    // semicolon. Two elements A and B give "- A;" and "- B.", and a single element gets the full
    // stop at once.
    for (std::size_t i = 0; i < disabled_elements.size(); ++i)
      lines.push_back(Node("- " + disabled_elements[i] + (i + 1 == disabled_elements.size() ? "." : ";")));
    block->add_paragraph(lines);
  }
  return block;
}

// `years` is inserted word for word between "модели " and the full stop, so it must read on from
// that phrase and bring no stop of its own. For example, "на 2027 год" gives "расчетные модели на
// 2027 год.".
std::shared_ptr<SectionBase> initial_data_block(const std::string& years) {
  auto block = untitled_block("Исходные данные");
  block->add_paragraph(Node("В соответствии с Заданием на проектирование и «Методическими указаниями по "
                            "проектированию развития энергосистем» используются перспективные расчетные модели " +
                            years + "."));
  block->add_paragraph(Node("Расчеты выполнены на расчетных моделях, предоставленных письмом Филиала АО «СО ЕЭС»."));
  return block;
}

// Unset and empty letters mean different things. An unset letter drops the sentence, while a set
// but empty one keeps it with "_" in place of the letter, giving "в приложении _.". With both
// unset the block holds its heading alone.
std::shared_ptr<SectionBase> results_block(const std::optional<std::string>& pic_letter,
                                           const std::optional<std::string>& table_letter) {
  auto block = untitled_block("Результаты расчетов");
  if (pic_letter)
    block->add_paragraph(Node("Результаты расчетов установившихся режимов в графическом виде (схемы "
                              "потокораспределения) для нормальной схемы, а также для наиболее тяжелых схемно-режимных "
                              "ситуаций представлены в приложении " + (pic_letter->empty() ? "_" : *pic_letter) + "."));
  if (table_letter)
    block->add_paragraph(Node("Результаты расчетов установившихся режимов в табличном виде представлены в приложении " +
                              (table_letter->empty() ? "_" : *table_letter) + "."));
  return block;
}

namespace {

constexpr std::string_view kMeasuresNeeded =
    "Требуются мероприятия по приведению параметров электроэнергетических режимов в допустимые пределы.";

// Each fixed statement stands only where the findings support it; otherwise the item says what was
// found, where, and that measures are needed, naming none the calculation did not give.
std::string reinforcement_item(std::int64_t min_voltage_kv, const NoteFindings& findings) {
  // This must be asked before the findings are worded. Without calculations the wording would be
  // empty as well, and the note would claim that no reinforcement is needed when nothing had been
  // studied.
  if (!findings.any_calculated()) return "Расчеты установившихся электроэнергетических режимов не выполнялись.";
  // An empty text means that the calculations found nothing to report, and only then is the
  // voltage used: 110 reads "сети 110 кВ и выше". Otherwise the text is placed between a colon and
  // a full stop, so it has to read as the middle of a sentence.
  const std::string found = findings.worded();
  if (found.empty())
    return "По результатам расчетов установившихся электроэнергетических режимов не требуется реализации "
           "дополнительных мероприятий по усилению прилегающей сети " + std::to_string(min_voltage_kv) +
           " кВ и выше. Возникающие превышения ДДТН при нормативных возмущениях в нормальной схеме и АДТН при "
           "нормативных возмущениях в ремонтных схемах ликвидируются за счет применения СРМ за допустимое время и "
           "(или) при подготовке ремонтной схемы.";
  // The constant is a string_view, and std::string has no operator+ for one before C++26, hence
  // the explicit conversion.
  return "По результатам расчетов установившихся электроэнергетических режимов выявлены отклонения параметров "
         "электроэнергетических режимов от допустимых значений: " + found + ". " + std::string(kMeasuresNeeded);
}

// Words the conclusion's item on emergency automation, with three outcomes: not determined, not
// required, or to be considered with the findings named.
std::string automation_item(const NoteFindings& findings) {
  // The test is for disturbances in particular, not for any calculation. A run without them
  // therefore gets "не определялась" here even where the reinforcement item reports calculated
  // results.
  if (!findings.disturbances_calculated())
    return "Расчеты нормативных возмущений не выполнялись, необходимость установки или модернизации устройств ПА не "
           "определялась.";
  const std::string found = findings.worded({}, true);
  if (found.empty()) return "На основании расчетов электроэнергетических режимов не требуется установка или модернизация устройств ПА.";
  return "Необходимость установки или модернизации устройств ПА требует рассмотрения: " + found + ".";
}

// Looks at the voltage kinds alone, so a finding of another kind, which the reinforcement item
// would name, does not by itself call for reactive compensation here.
std::string compensation_item(const NoteFindings& findings) {
  const std::string found = findings.worded(kVoltageKinds);
  // "Не требуется" needs both conditions: something was calculated and no voltage finding came out
  // of it. An empty text that passes this test can only mean that nothing was calculated, which
  // the next branch relies on. Swapping the two branches would report a completed study without
  // findings as not performed.
  if (findings.any_calculated() && found.empty()) return "Установка средств компенсации реактивной мощности не требуется.";
  if (found.empty())
    return "Расчеты установившихся электроэнергетических режимов не выполнялись, необходимость установки средств "
           "компенсации реактивной мощности не определялась.";
  return "Необходимость установки средств компенсации реактивной мощности требует рассмотрения: " + found + ".";
}

}  // namespace

// Builds four list items under an unnumbered heading. Three are worded from the findings, while
// the third, on equipment requirements, depends only on `table_ref`.
std::shared_ptr<SectionBase> conclusion_section(std::int64_t min_voltage_kv, const std::string& table_ref,
                                                const NoteFindings& findings) {
  SectionOptions options;
  options.heading_no_numbering = true;
  auto section = std::make_shared<SectionBase>("Заключение", 1, options);
  // An empty reference becomes "_", so the sentence still reads as complete and shows where a
  // table number belongs.
  const std::string ref = table_ref.empty() ? "_" : table_ref;
  // The em dash is what marks a range and selects the plural: "3.7" gives "в таблице 3.7" and
  // "3.7—3.9" gives "в таблицах 3.7—3.9". It must be the same character that the builder of the
  // reference uses; a hyphen would leave the singular. The "_" placeholder takes the singular too.
  const std::string word = ref.find("—") != std::string::npos ? "таблицах" : "таблице";
  const std::string items[] = {
      reinforcement_item(min_voltage_kv, findings),
      automation_item(findings),
      "Технические требования к параметрам вновь устанавливаемого основного электротехнического оборудования "
      "приведены в " + word + " " + ref + ".",
      compensation_item(findings),
  };
  // The items carry no number in their text; the list_number flag marks them as numbered, so the
  // order of the array is the order of the conclusions.
  for (const std::string& item : items)
    section->add_paragraph(Node::map({{"text", item}, {"list_number", true}}));
  return section;
}

}  // namespace velto::notes
