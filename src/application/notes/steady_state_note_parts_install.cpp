/*
 * Connects the note's replaceable parts to the builders of this program. The install function puts
 * the adapters into the shared slots object and hands over the drawing maker separately, so it has
 * to run before a note that relies on these parts is built. Each adapter turns the note's
 * arguments into the form its builder takes and creates that builder anew for the call. Folders
 * are read from the shared work paths at call time, not at installation.
 */
#include "application/notes/steady_state_note_parts_install.h"

#include <memory>
#include <string>

#include "application/notes/note_nodes.h"
#include "core/text/path_text.h"
#include "domain/calc/bm/bm_note_sources.h"
#include "domain/calc/brm/brm_section_tables.h"
#include "domain/calc/brm/range_u.h"
#include "domain/drawings/drawing_check_service.h"
#include "domain/explanatory_notes/notes/ur/steady_state_parts.h"
#include "domain/explanatory_notes/notes/ur_fill/allowed_values_section_builder.h"
#include "domain/explanatory_notes/notes/ur_fill/bm_section_builder/bm_section_builder.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/filler.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"
#include "domain/explanatory_notes/notes/ur_fill/requirements_section_builder.h"
#include "domain/explanatory_notes/sections/brm_section_builder.h"
#include "domain/explanatory_notes/utils/excel_reader_service.h"
#include "infrastructure/config/work/path_manager_work.h"

namespace velto {
namespace {

using notes::SteadyStateNoteParts;

// The narrative reads the managers only while the note's call lasts.
template <class T>
std::shared_ptr<const T> borrowed(const T& value) {
  // The empty deleter means the pointer never frees the caller's object, but it does not prolong
  // its life either: a copy kept after the call would dangle.
  return std::shared_ptr<const T>(&value, [](const T*) {});
}

// Both split options come from the one detail_level, while grouping and drawing settings are
// copied as they stand. The overload data is left unnamed because this narrative does not use it;
// the parameter stays to fit the slot.
void max_only_breach(notes::SectionBase& section, const std::string& type_srs, const SteadyStateNoteParts::Info& info,
                     const SteadyStateNoteParts::Breaches& breaches, const notes::DataOverloadUR&,
                     const notes::NoteConfiguration& config) {
  notes::FillForMaxOnlyBreachOptions options;
  options.split_by_temperature = notes::splits_by_temperature(config.detail_level);
  options.split_by_srs = notes::splits_by_srs(config.detail_level);
  options.group_controlled_elements = config.group_controlled_elements;
  options.create_drawings = config.create_drawings;
  // An empty list is not assigned, so the option keeps its own default and the filler can tell
  // that no files were given.
  if (!config.additional_files.empty()) options.additional_files = config.additional_files;
  options.data_panel_drawings = config.data_panel_drawings;
  notes::FillForMaxOnlyBreach(borrowed(info), borrowed(breaches), std::move(options)).fill_paragraph(section, type_srs);
}

std::optional<notes::RequirementsSection> requirements(const notes::AppendixManager& appendix_manager,
                                                       std::int64_t section_number, int scheme_sections) {
  notes::ExcelReaderService reader;
  auto [section, table_ref] = notes::RequirementsSectionBuilder(reader, std::to_string(section_number))
                                  .build(appendix_manager, scheme_sections);
  // A null section becomes nullopt and its table reference is dropped with it, so the note does
  // not get a reference to a table that has no section.
  if (!section) return std::nullopt;
  return notes::RequirementsSection{std::move(section), std::move(table_ref)};
}

void allowed_values(notes::SectionBase& conditions, std::int64_t section_number) {
  notes::ExcelReaderService reader;
  notes::AllowedValuesSectionBuilder(reader, std::to_string(section_number)).build(conditions);
}

std::shared_ptr<notes::SectionBase> reactive_balance(const notes::AppendixManager& appendix_manager,
                                                     std::int64_t results_section,
                                                     const notes::VoltageFindings& findings) {
  const brm::BrmSectionTables data;
  return notes::BrmSectionBuilder(data).build(appendix_manager, results_section, findings);
}

std::shared_ptr<notes::SectionBase> power_balance(const notes::AppendixManager& appendix_manager,
                                                  const notes::NoteConfiguration& config) {
  notes::BmNoteInputs inputs;
  // Panel data that is not a map leaves the input at its default, and a missing region name
  // becomes an empty string on the next line, so neither stops the section from being built.
  if (config.data_panel_bm.is_map()) inputs.data_panel_bm = config.data_panel_bm;
  inputs.bm_rm_region_name = config.bm_rm_region_name.value_or(std::string());
  // Both folders come from the global run paths at the moment of the call. The section must
  // therefore be built while PATHS_WORK still points to the run that the note describes.
  inputs.run_folder = PATHS_WORK.dir_result_date;
  inputs.data_folder = PATHS_WORK.get_path_data();
  inputs.sources = bm::bm_note_sources();
  return notes::BmSectionBuilder().build(appendix_manager, inputs);
}

// The drawings of the situations a note cites, made the way a run makes missing drawings.
void ensure_situation_drawings(const notes::SituationDrawingsRequest& request) {
  // The settings are turned back into YAML form and kept in a local, because the call below takes
  // their address. Anything that is not a mapping, such as absent settings, is passed as a null
  // pointer instead.
  const yaml::Node values = panel_node(request.data_panel_drawings);
  std::vector<std::filesystem::path> files;
  for (const std::string& file : request.additional_files) files.push_back(text::to_path(file));
  drawings::ensure_drawings_for_table_data(request.rows, values.is_mapping() ? &values : nullptr, files,
                                           request.create_reports, request.source);
}

}  // namespace

void install_steady_state_note_parts() {
  // It has to be a reference: with a copy the assignments below would fill a temporary object and
  // the note's own slots would stay as they were.
  SteadyStateNoteParts& parts = notes::steady_state_note_parts();
  parts.max_only_breach = max_only_breach;
  parts.requirements = requirements;
  parts.allowed_values = allowed_values;
  parts.brm = reactive_balance;
  parts.bm = power_balance;
  // The lambda puts off the lookup until the note asks, so the class is the one in force then and
  // not the one at installation.
  parts.min_voltage_class = [] { return brm::RangeU::get_min_voltage_class(); };
  notes::install_situation_drawings(ensure_situation_drawings);
}

}  // namespace velto
