/*
 * Assembles the steady-state note from the stored calculation database. generate() parses the
 * configuration, loads the data, writes the opening sections, then one section per scheme type,
 * and closes with the parts that sum these up. Each scheme section records its findings in
 * findings_, and the reactive-balance and conclusion sections read them, so they must come after
 * the loop. The parsed configuration is kept in parsed_, which the helper methods dereference, so
 * they can be used only once parsing is done. Optional sections come from a set of replaceable
 * parts and are left out when a part is not set.
 */
#include "domain/explanatory_notes/notes/ur/steady_state_note.h"

#include "core/error/error.h"
#include "core/error/missing_module.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/notes/ur/scheme_narrowing.h"
#include "domain/explanatory_notes/notes/ur/steady_state_parts.h"
#include "domain/explanatory_notes/notes/ur/steady_state_sections.h"
#include "domain/explanatory_notes/notes/ur_fill/cut_off_paragraph.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/drawing_repository.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/fill_paragraph_all.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_for_breath.h"
#include "domain/explanatory_notes/utils/data_source.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info_and_breath.h"
#include "domain/with_disable/violations/violation_row.h"
#include "infrastructure/config/data_energy/type_srs.h"

namespace velto::notes {
namespace {

using manager_info_calculate::ManagerAllInfo;
using manager_info_calculate::ManagerAllInfoAndBreath;
using breach_in_rm::ManagerAllBreathMeta;

// This sentence and the next are chosen by whether the scheme was calculated, so that a missing
// calculation is not reported as a clean result.
constexpr std::string_view kNoDeviation = "Отклонения параметров электроэнергетических режимов от допустимых значений не выявлены.";
constexpr std::string_view kNotCalculated = "Расчеты для данной схемы электрической сети не выполнялись.";
// Used here just as a source for the appendix letter when no appendix of that kind is attached.
constexpr std::string_view kDefaultPicturesTitle =
    "Приложение Б Результаты расчетов установившихся электроэнергетических режимов в графическом виде";
constexpr std::string_view kDefaultTablesTitle =
    "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде";

std::string base_letter(std::string_view title) { return TitleAppendix::from_raw(title).letter_base; }

}  // namespace

// Sets how the data source is created from a database path. source() relies on this type when it
// casts.
SteadyStateNote::SteadyStateNote() {
  class_data_source = [](const std::string& path_db) { return std::make_unique<DataOverloadUR>(path_db); };
}

// Both a source that is not set and one of another type end in the same error.
DataOverloadUR& SteadyStateNote::source() const {
  auto* found = dynamic_cast<DataOverloadUR*>(data_source.get());
  if (!found) throw DataSourceError("Источник данных не настроен");
  return *found;
}

// An attached graphics appendix decides the letter. Otherwise the stored drawing numbers decide
// whether there is a letter at all, and the configured or default title supplies it.
std::optional<std::string> SteadyStateNote::pictures_letter() const {
  if (auto letter = appendix_manager.get_first_letter_by_type(AppendixType::GRAPHS)) return *letter;
  // Without the appendix the figures of the stored run are cited, and none when it made none.
  if (read_drawing_numbers().empty()) return std::nullopt;
  const Node& drawings = parsed_->data_panel_drawings;
  const std::string title = drawings.is_map() ? drawings.get("DOCX_TITLE").to_text() : std::string();
  // A title of spaces counts as missing and gives way to the default one.
  return base_letter(text::strip(title).empty() ? kDefaultPicturesTitle : std::string_view(title));
}

// Looks for an attached tables appendix first, then falls back to the letter of the default title
// unless the run has already handed over its appendices.
std::optional<std::string> SteadyStateNote::tables_letter() const {
  if (auto letter = appendix_manager.get_first_letter_by_type(AppendixType::TABLES)) return *letter;
  // A run that gave the note every appendix it made made no tables; a stored run's may be beside it.
  const auto* raw = dynamic_cast<const SteadyStateNoteConfig*>(config.get());
  if (raw && raw->run_appendices_given) return std::nullopt;
  return base_letter(kDefaultTablesTitle);
}

// Writes one scheme type's section: regimes that did not converge, then the other violations, then
// the cut-off paragraphs. The position counts from zero, so position 0 in section 3 gets the
// number "3.1".
void SteadyStateNote::add_scheme_type_section(const std::string& code, std::size_t position) {
  const NoteConfiguration& config = *parsed_;
  DataOverloadUR& data = source();
  const SteadyStateNoteParts& parts = steady_state_note_parts();
  // Level 2 matters beyond the layout: generate() counts the titled sections of this level for the
  // requirements part.
  auto section = std::make_shared<SectionBase>(std::string(type_srs_description(code)), 2);
  NarrowedScheme narrowed = narrow_scheme(data, code, config.breach_types);
  // The kinds are taken now because the blocks below move the narrowed data away.
  SchemeFindings found{code, std::to_string(config.section_number) + "." + std::to_string(position + 1),
                       data.calculated_type_srs.count(code) > 0, narrowed.violated_kinds()};
  // Stored violations prove a calculation even when its combination rows are missing.
  found.calculated = found.calculated || !found.kinds.empty();

  if (narrowed.not_modeled_info) {
    // The filler expects the full container, so one is made that holds only the non-converged
    // situations.
    auto breaches = std::make_shared<ManagerAllBreathMeta>();
    breaches->manager_not_modeled = std::move(narrowed.not_modeled);
    FillForOneNotModeled(std::make_shared<const ManagerAllInfo>(std::move(narrowed.not_modeled_info)), std::move(breaches))
        .fill_paragraph(*section, code);
  }

  ManagerAllInfo& info = narrowed.info;
  ManagerAllBreathMeta& breaches = narrowed.breaches;
  if (!is_max_only_style(config.detail_level)) {
    if (breaches) {
      // The blank paragraph separates this block from the text on non-converged regimes and is not
      // needed when the section is still empty.
      if (!section->paragraphs.empty()) section->add_paragraph(Node(""));
      const bool normal = code == enum_value(TypeSRS::NORMAL_SCHEME).code;
      section->add_paragraph(Node(normal ? "В следующих РМ выявлены отклонения параметров электроэнергетических режимов "
                                           "от допустимых значений."
                                         : "В следующих СРС выявлены отклонения параметров электроэнергетических "
                                           "режимов от допустимых значений."),
                             false, !normal);
      FillForAllBreachOptions options;
      options.group_by_temperature = config.group_by_temperature_conditions;
      options.merge_equivalent_srs = config.merge_equivalent_srs;
      options.create_drawings = config.create_drawings;
      options.additional_files = config.additional_files;
      options.data_panel_drawings = config.data_panel_drawings;
      // Hands over ownership of the info and the breaches; neither may be read after this
      // statement.
      FillForAllBreach(std::make_shared<const ManagerAllInfo>(std::move(info)),
                       std::make_shared<const ManagerAllBreathMeta>(std::move(breaches)), std::move(options))
          .fill_paragraph(*section, code);
    }
  } else if (info) {
    // The data does have violations to describe, so a missing part is an error here and not a
    // reason to skip the text.
    if (!parts.max_only_breach) throw_missing_module("пояснительная записка: описание максимальных значений");
    parts.max_only_breach(*section, code, info, breaches, data, config);
  }

  // Reached with an empty section when neither block above wrote a paragraph. The cut-off
  // paragraphs come after this test, so they do not suppress the sentence.
  if (section->paragraphs.empty()) section->add_paragraph(Node(found.calculated ? kNoDeviation : kNotCalculated));
  add_cut_off_paragraphs(*section, code, data.cut_off_situations, data.cut_off_info);
  // Recorded for schemes without violations too, because the closing sections also need to know
  // what was calculated.
  findings_.add(std::move(found));
  add_section(section);
}

// Builds the whole note, or with only_base just the main heading, the results block and the scheme
// sections.
void SteadyStateNote::generate() {
  if (!_is_initialized) throw NoteNotInitializedError("Должно быть инициализировано до генерации");
  // The cast also gives null for a missing configuration, so both cases end in the TypeError.
  const auto* raw = dynamic_cast<const SteadyStateNoteConfig*>(config.get());
  if (!raw) throw TypeError("Ожидается SteadyStateNoteConfig");
  // Must precede the letter methods and the scheme sections, which read parsed_.
  parsed_ = parser_.parse(*raw);
  const NoteConfiguration& parsed = *parsed_;
  const SteadyStateNoteParts& parts = steady_state_note_parts();
  metadata.set("heading_start", 1);
  const bool full = !raw->only_base;

  if (full) {
    add_section(abbreviations_section());
    add_section(introduction_section(raw->project));
  }
  SectionOptions main_options;
  main_options.heading_number_value = parsed.section_number;
  add_section(std::make_shared<SectionBase>(parsed.section_title, 1, main_options));

  DataOverloadUR& data = source();
  // A false result is reported as a selection that left no models, and generation stops before the
  // data is used.
  if (!data.load_data(parsed.breach_types, raw->selection))
    throw ValidationError("После фильтрации по условиям выборки не осталось моделей. Проверьте условия фильтрации в "
                          "поле \"Выборка\".");

  if (full) {
    const std::vector<std::string> elements =
        raw->include_disabled_elements ? data.get_disabled_elements_list() : std::vector<std::string>{};
    auto conditions = conditions_block(DataOverloadUR::get_list_rbu_temperature(), elements);
    // The part extends the block in place, so it runs before the block is added.
    if (parts.allowed_values) parts.allowed_values(*conditions, parsed.section_number);
    add_section(conditions);
    add_section(initial_data_block(data.get_years()));
  }

  add_section(results_block(pictures_letter(), tables_letter()));
  // Cleared so that a repeated call does not sum up the findings of the previous one.
  findings_ = {};
  // The index sets the subsection number, so the order of the combinations is also the order of
  // the numbering.
  for (std::size_t n = 0; n < parsed.combinations.size(); ++n) add_scheme_type_section(parsed.combinations[n], n);

  if (full) {
    std::string table_ref;
    if (parts.requirements) {
      // Counts the titled level-2 sections added so far. With three combinations and no other
      // section of that level the count is 3.
      int scheme_sections = 0;
      for (const auto& each : sections)
        if (const auto* section = dynamic_cast<const SectionBase*>(each.get());
            section && !section->title.empty() && section->heading_level == 2)
          ++scheme_sections;
      // The part may return nothing; then no section is added and table_ref stays empty for the
      // conclusion.
      if (auto built = parts.requirements(appendix_manager, parsed.section_number, scheme_sections)) {
        add_section(built->section);
        table_ref = built->table_ref;
        metadata.set("requirements_table_ref", table_ref);
      }
    }
    if (parts.brm)
      if (auto section = parts.brm(appendix_manager, parsed.section_number, voltage_findings(findings_)))
        add_section(section);
    if (parts.bm)
      if (auto section = parts.bm(appendix_manager, parsed)) add_section(section);
    // Without the voltage part 110 is used as the minimum voltage class. The findings are complete
    // by now, which the conclusion depends on.
    add_section(conclusion_section(parts.min_voltage_class ? parts.min_voltage_class() : 110, table_ref, findings_));
  }
  _is_generated = true;
}

}  // namespace velto::notes
