/*
 * Turns the note settings into content-tree mappings and splits the comma-separated settings into
 * names. Each derived record starts from the base mapping and appends its own fields, which keeps
 * the base fields first. The keys are plain literals, so renaming a field does not rename its key
 * for readers of the mapping.
 */
#include "domain/explanatory_notes/core/note_configs.h"

#include "core/text/strings.h"

namespace velto::notes {
namespace {

// Empty pieces are dropped while order and duplicates stay: "НР, О,, НР" gives НР, О, НР. The
// emplace_back copies the name, so nothing in the result refers to the loop's piece.
std::vector<std::string> comma_list(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& piece : text::split(text, ","))
    if (const std::string_view name = text::strip(piece); !name.empty()) out.emplace_back(name);
  return out;
}

// Starts from an empty list, not null, so that having no items still gives a list node.
Node text_list(const std::vector<std::string>& items) {
  Node list = Node::list();
  for (const auto& item : items) list.push_back(item);
  return list;
}

}  // namespace

Node BaseNoteConfig::to_dict() const {
  return Node::map({{"data_source", data_source},
                    {"output_path", output_path},
                    {"section_title", section_title},
                    {"detail_level", detail_level}});
}

// The names are split anew on each call, while to_dict keeps the unsplit text.
std::vector<std::string> SteadyStateNoteConfig::breach_type_list() const { return comma_list(breach_types); }
std::vector<std::string> SteadyStateNoteConfig::combination_list() const { return comma_list(combinations); }

Node SteadyStateNoteConfig::to_dict() const {
  // A later set with a base key such as "output_path" would overwrite the base value in place, so
  // derived keys must differ from the base ones.
  Node out = BaseNoteConfig::to_dict();
  out.set("project", project);
  out.set("breach_types", breach_types);
  out.set("combinations", combinations);
  out.set("region", region);
  out.set("include_disabled_elements", include_disabled_elements);
  out.set("split_by_temperature", split_by_temperature);
  out.set("split_by_srs", split_by_srs);
  out.set("group_controlled_elements", group_controlled_elements);
  out.set("group_by_temperature_conditions", group_by_temperature_conditions);
  out.set("merge_equivalent_srs", merge_equivalent_srs);
  out.set("selection", selection);
  out.set("create_drawings", create_drawings);
  out.set("additional_files", text_list(additional_files));
  out.set("data_panel_drawings", data_panel_drawings);
  out.set("only_base", only_base);
  out.set("data_panel_bm", data_panel_bm);
  // An unset name is written as null rather than left out, so contains is true either way and
  // readers must check is_null to tell them apart.
  out.set("bm_rm_region_name", bm_rm_region_name ? Node(*bm_rm_region_name) : Node());
  out.set("run_appendices_given", run_appendices_given);
  return out;
}

Node ReactivePowerBalanceNoteConfig::to_dict() const {
  Node out = BaseNoteConfig::to_dict();
  out.set("title", title);
  out.set("author", author);
  out.set("date", date);
  out.set("project", project);
  out.set("region", region);
  // A year that was not set is written as 0, not as null.
  out.set("calculation_year", calculation_year);
  out.set("connection_string", connection_string);
  return out;
}

Node ShortCircuitNoteConfig::to_dict() const {
  Node out = BaseNoteConfig::to_dict();
  out.set("title", title);
  out.set("author", author);
  out.set("date", date);
  out.set("project", project);
  out.set("calculation_year", calculation_year);
  return out;
}

// There is no author or date in this record, so text_at gives an empty text for either key.
Node SingleSidedModeNoteConfig::to_dict() const {
  Node out = BaseNoteConfig::to_dict();
  out.set("title", title);
  out.set("project", project);
  out.set("calculation_year", calculation_year);
  return out;
}

Node StaticStabilityNoteConfig::to_dict() const {
  Node out = BaseNoteConfig::to_dict();
  out.set("title", title);
  out.set("project", project);
  out.set("calculation_year", calculation_year);
  return out;
}

}  // namespace velto::notes
