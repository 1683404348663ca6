/*
 * Lists the situations of one scheme type that left nodes without supply, one line per situation
 * under a common heading. The lines are gathered before the section is touched, so a type without
 * matches adds neither heading nor blank paragraph.
 */
#include "domain/explanatory_notes/notes/ur_fill/cut_off_paragraph.h"

#include "core/text/strings.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::notes {
namespace {

// Trailing full stops go because a bracket or colon follows the name within the line.
std::string without_dots(std::string_view name) {
  name = text::strip(name);
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return std::string(name);
}

}  // namespace

void add_cut_off_paragraphs(SectionBase& section, const std::string& type_srs,
                            const std::vector<contingency::CutOffSituation>& situations,
                            const manager_info_calculate::ManagerAllInfo& info) {
  const bool normal = type_srs == "НР";
  std::vector<std::string> lines;
  for (const auto& situation : situations) {
    const auto combination = info.get_combination_meta(situation.ids.rm_id, situation.ids.comb_id);
    // The situation carries only ids; its scheme type comes from the combination, and one whose
    // combination is not found is skipped.
    if (!combination || combination->type_srs != type_srs) continue;
    const auto model = info.get_model_meta(situation.ids.rm_id);
    const std::string regime = model && model->name_model ? without_dots(*model->name_model) : std::string();
    std::vector<std::string> where;
    if (!regime.empty()) where.push_back(regime);
    if (USER.calc.show_number_srs && !situation.code_srs.empty()) where.push_back("номер СРС " + situation.code_srs);
    // For "НР" the line starts at the bracket, as in "(regime): ..."; other types give "name
    // (regime, номер СРС 5): ...".
    std::string line = normal ? std::string() : without_dots(combination->name_srs);
    if (!where.empty()) line += (line.empty() ? "" : " ") + std::string("(") + text::join(where, ", ") + ")";
    lines.push_back(line + ": " + contingency::cut_off_sentence(situation.cut_off));
  }
  if (lines.empty()) return;
  // The blank paragraph separates this list from earlier content and is left out at the start of a
  // section.
  if (!section.paragraphs.empty()) section.add_paragraph(Node(""));
  section.add_paragraph(Node(normal ? "В следующих РМ часть электрической сети остается без питания:"
                                    : "В следующих СРС часть электрической сети остается без питания:"));
  for (std::size_t n = 0; n < lines.size(); ++n)
    section.add_paragraph(Node("- " + lines[n] + (n + 1 == lines.size() ? "." : ";")));
}

}  // namespace velto::notes
