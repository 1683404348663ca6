/*
 * Writes the note section on reactive power and voltage levels from an appendix's metadata, the
 * data interface and the findings about voltages. The build settles the section number and title
 * first, then fills the body with either one balance and one voltage table or a run of tables per
 * year, and ends with the closing paragraph. Table numbers are the section number plus a running
 * index, and the texts and captions must use the same ones. The findings choose between the
 * statements that voltages are within limits and those that list deviations.
 */
#include "domain/explanatory_notes/sections/brm_section_builder.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/core/table_name_pattern.h"
#include "domain/explanatory_notes/sections/brm_section_data.h"

namespace velto::notes {
namespace {

const auto& brm_section_builder_logger() {
  static const auto log = log::get("velto.domain.explanatory_notes.sections.brm");
  return log;
}

constexpr std::string_view kDefaultTitle = "Регулирование напряжения и компенсация реактивной мощности";

constexpr std::string_view kBalanced =
    "Во всех рассмотренных режимно-балансовых ситуациях рассматриваемая энергосистема является сбалансированной "
    "по реактивной мощности, благодаря установленным СКРМ и диапазону регулирования генераторов по реактивной "
    "мощности.";
constexpr std::string_view kMeasuresNeeded =
    "Требуются мероприятия по приведению параметров электроэнергетических режимов в допустимые пределы.";

// The findings are placed inside a sentence and followed by a full stop here, so they should come
// without one of their own. The statement on reactive balance opens both variants.
std::string closing(const VoltageFindings& findings) {
  if (findings.any_scheme.empty())
    return std::string(kBalanced) +
           " Уровни напряжений на шинах станций и подстанций в районе размещения объектов находятся в пределах "
           "допустимых значений. Таким образом, установка средств компенсации реактивной мощности не требуется.";
  return std::string(kBalanced) + " По результатам расчетов выявлены отклонения от допустимых значений: " +
         findings.any_scheme + ". " + std::string(kMeasuresNeeded);
}

// The period is named from the years of the tables; without any year none is named.
std::string opening(const std::set<std::int64_t>& years, std::int64_t min_kv) {
  // The set is sorted, so its ends are the first and last year: 2025, 2027 and 2030 give
  // "2025–2030", with the years between left unnamed.
  std::string period;
  if (years.size() == 1) period = " на период " + std::to_string(*years.begin()) + " г.";
  if (years.size() > 1)
    period = " на период " + std::to_string(*years.begin()) + "\u2013" + std::to_string(*years.rbegin()) + " гг.";
  return "В настоящем разделе выполнен анализ балансов реактивной мощности" + period +
         ", включая анализ уровней напряжения на объекте проектирования и в прилегающей электрической сети "
         "напряжением " + std::to_string(min_kv) + " кВ и выше.";
}

// The years other than 0 of the balance and voltage tables.
std::set<std::int64_t> table_years(const std::optional<WordTablesByYear>& balance,
                                   const std::optional<WordTablesByYear>& voltage) {
  // Either argument may be absent, and a year found in both counts once: balance {0, 2025} with
  // voltage {2025, 2030} gives {2025, 2030}.
  std::set<std::int64_t> years;
  for (const auto* tables : {&balance, &voltage})
    if (*tables)
      for (const auto& [year, table] : **tables)
        if (year != 0) years.insert(year);
  return years;
}

// `tables_ref` carries the noun as well as the numbers, already in the case that follows "приведен
// в": "таблице 4.2" or "таблицах 4.3, 4.4". `findings.normal_scheme` is quoted before a full stop,
// as in the closing paragraph.
std::string voltage_text(std::int64_t min_kv, std::string_view tables_ref, std::string_view results_ref,
                         const VoltageFindings& findings) {
  const std::string normal =
      findings.normal_scheme.empty()
          ? std::string("Из приведенных данных видно, что напряжения находятся выше минимально длительно допустимых "
                        "значений и ниже максимально длительно допустимых значений.")
          : "По результатам расчетов выявлены отклонения напряжения от допустимых значений: " +
                findings.normal_scheme + ".";
  return "Анализ уровней напряжения в рассматриваемой электрической сети " + std::to_string(min_kv) +
         " кВ и выше для нормальной схемы сети приведен в " + std::string(tables_ref) + ". " + normal +
         " Значения уровней напряжения при нормативных возмущениях в нормальной и ремонтных схемах сети рассмотрены "
         "в разделе " + std::string(results_ref) + ".";
}

// A table on a landscape page of its own, without a heading.
std::shared_ptr<SectionBase> table_subsection(Node table, const std::string& caption) {
  auto subsection = landscape_page_section();
  table.set("caption", caption);
  subsection->add_table(std::move(table));
  return subsection;
}

// A missing key and a null value both become an empty text, which the callers take as the sign to
// use their default.
std::string text_value(const Node& metadata, std::string_view key) {
  const Node* value = metadata.find(key);
  return value && !value->is_null() ? value->to_text() : std::string();
}

// The title without a leading number and its blanks ("4 Регулирование" gives "Регулирование").
std::string title_without_number(const std::string& raw) {
  std::string_view title = text::strip(raw);
  // The digits are cut only when a blank follows them, so "110кВ" and "4.1 Баланс" stay whole. A
  // title of digits alone stays too, as nothing would be left of it.
  std::size_t digits = 0;
  while (digits < title.size() && title[digits] >= '0' && title[digits] <= '9') ++digits;
  if (digits > 0 && digits < title.size() && title[digits] == ' ') title = text::strip(title.substr(digits));
  return title.empty() ? raw : std::string(title);
}

std::string join_numbers(const std::vector<std::string>& numbers) { return text::join(numbers, ", "); }

// Holds references to the arguments of the build and to the appendix metadata, so it must not
// outlive that call.
struct BuildInput {
  const IBrmSectionData& data;
  const Node& metadata;
  std::string prefix;
  std::string results_ref;
  const VoltageFindings& findings;
};

// The numbers are fixed: with prefix "4" the balance table is 4.1 and the voltage table 4.2, even
// if the balance table is absent. The tables by year are read here only to name the period in the
// opening paragraph.
void build_single(SectionBase& section, const BuildInput& input) {
  const std::string balance_num = input.prefix + ".1";
  const std::string voltage_num = input.prefix + ".2";
  const std::int64_t min_kv = input.data.min_voltage_class();
  section.add_paragraph(opening(table_years(input.data.balance_tables_by_year(), input.data.voltage_tables_by_year()), min_kv));
  section.add_paragraph("Результаты расчета баланса реактивной мощности представлены в таблице " + balance_num + ".");
  if (auto table = input.data.balance_table())
    section.add_subsection(table_subsection(
        std::move(*table), BrmSectionBuilder::_make_caption(text_value(input.metadata, "balance_pattern"), balance_num)));
  else
    VLOG_WARN(brm_section_builder_logger(), "БРМ: нет данных для таблицы баланса Q");
  section.add_paragraph(voltage_text(min_kv, "таблице " + voltage_num, input.results_ref, input.findings));
  if (auto table = input.data.voltage_table())
    section.add_subsection(table_subsection(
        std::move(*table), BrmSectionBuilder::_make_caption(text_value(input.metadata, "voltage_pattern"), voltage_num)));
  else
    VLOG_WARN(brm_section_builder_logger(), "БРМ: нет данных для таблицы диапазонов напряжения");
}

// Every year's table with its number, counting on from `counter`.
std::vector<std::string> add_year_tables(SectionBase& section, const std::optional<WordTablesByYear>& tables,
                                         const std::string& pattern, const std::string& prefix, int& counter) {
  std::vector<std::string> numbers;
  if (!tables) return numbers;
  for (const auto& [year, table] : *tables) {
    // The counter belongs to the caller and moves on with each table, so a second call continues
    // the numbering of the first.
    const std::string number = prefix + "." + std::to_string(counter++);
    numbers.push_back(number);
    section.add_subsection(
        table_subsection(table, BrmSectionBuilder::_make_caption(pattern, number) + " (" + std::to_string(year) + " г)"));
  }
  return numbers;
}

void build_by_year(SectionBase& section, const BuildInput& input) {
  const auto balance = input.data.balance_tables_by_year();
  const auto voltage = input.data.voltage_tables_by_year();
  const std::set<std::int64_t> years = table_years(balance, voltage);
  // A single year, or none, needs no series of tables, so the plain layout with one table of each
  // kind is used. Models without a year do not count towards this.
  if (years.size() <= 1) {
    build_single(section, input);
    return;
  }
  const std::int64_t min_kv = input.data.min_voltage_class();
  section.add_paragraph(opening(years, min_kv));
  // The paragraphs name the numbers, so the tables are numbered first; the writer puts the
  // paragraphs before the subsections anyway.
  int counter = 1;
  // Balance goes first and voltage carries on from it: with prefix "4" and two years in each,
  // balance takes 4.1 and 4.2 and voltage 4.3 and 4.4. Swapping the two calls would change the
  // numbers.
  const auto balance_numbers =
      add_year_tables(section, balance, text_value(input.metadata, "balance_pattern"), input.prefix, counter);
  const auto voltage_numbers =
      add_year_tables(section, voltage, text_value(input.metadata, "voltage_pattern"), input.prefix, counter);
  section.add_paragraph("Результаты расчета баланса реактивной мощности представлены в таблицах " +
                        join_numbers(balance_numbers) + ".");
  section.add_paragraph(voltage_text(min_kv, "таблицах " + join_numbers(voltage_numbers), input.results_ref, input.findings));
}

}  // namespace

std::string BrmSectionBuilder::_make_caption(std::string_view pattern_raw, std::string_view table_num) {
  // Tested before parsing, so a pattern that was simply not given causes no warning.
  if (pattern_raw.empty()) return "Таблица " + std::string(table_num);
  try {
    // Only a ValueError leads to the plain caption; any other exception passes on to the caller.
    return NameTablePattern(pattern_raw).replace_num(table_num);
  } catch (const ValueError&) {
    VLOG_WARN(brm_section_builder_logger(), "БРМ: невалидный шаблон «{}», используется номер", pattern_raw);
    return "Таблица " + std::string(table_num);
  }
}

std::shared_ptr<SectionBase> BrmSectionBuilder::build(const AppendixManager& appendix_manager,
                                                      std::optional<std::int64_t> results_section_number,
                                                      const VoltageFindings& findings) {
  // Only the first appendix of this type is used. Without one the build returns before touching
  // `last_section_number`, which then keeps its earlier value.
  const auto appendices = appendix_manager.get_appendix_by_type(AppendixType::SECTION_BRM);
  if (appendices.empty()) return nullptr;
  const AppendixBase& appendix = *appendices.front();
  const Node& metadata = appendix.metadata;

  // Anything but an integer, such as a missing value or a number kept as text, gives section 4.
  const Node& number = metadata.get("section_number");
  const std::int64_t section_number = number.is_int() ? number.as_int() : 4;
  last_section_number = section_number;

  // The title comes from the metadata, then from the appendix, then from the default; the first
  // that is not empty wins.
  std::string title = text_value(metadata, "section_title");
  if (title.empty()) title = appendix.get_title();
  if (title.empty()) title = std::string(kDefaultTitle);

  // The number reaches the heading through the options, so digits at the start of the title are
  // removed below to keep it from showing twice.
  SectionOptions options;
  options.heading_number_value = section_number;
  auto section = std::make_shared<SectionBase>(title_without_number(title), 1, options);

  const BuildInput input{*data_, metadata, std::to_string(section_number),
                         results_section_number && *results_section_number != 0
                             ? std::to_string(*results_section_number)
                             : std::string("_"),
                         findings};
  // Only a boolean true selects the layout by year; a missing value or a text such as "true" leads
  // to the single layout.
  const Node& split = metadata.get("split_by_year");
  if (split.is_bool() && split.as_bool())
    build_by_year(*section, input);
  else
    build_single(*section, input);
  section->add_paragraph(closing(findings));
  // Set after the body is complete, because any table may be absent and only now is it known which
  // subsection is last. It returns the pages that follow to portrait; with no tables there is no
  // landscape page to leave.
  if (!section->subsections.empty()) section->subsections.back()->orientation_after = "portrait";
  return section;
}

}  // namespace velto::notes
