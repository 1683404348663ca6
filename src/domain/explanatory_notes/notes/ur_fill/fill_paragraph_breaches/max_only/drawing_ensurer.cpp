/*
 * Reduces a set of maxima to the distinct situation codes in which they occur and requests
 * drawings for them through the function given at construction.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/drawing_ensurer.h"

#include <set>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/request_situation_drawings.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {

DrawingEnsurer::DrawingEnsurer(const manager_info_calculate::ManagerAllInfo& mg_info, EnsureSituationDrawings ensure)
    : mg_info_(mg_info), ensure_(std::move(ensure)) {}

void DrawingEnsurer::ensure_drawings_for_max_breaches(const ElementBreaches& maxima,
                                                      const std::optional<std::vector<std::string>>& additional_files,
                                                      const Node& data_panel_drawings,
                                                      std::set<std::string>* already_asked) const {
  std::set<std::string> codes;
  for (const auto& [element_key, kinds] : maxima) {
    for (const auto& [kind, maximum] : kinds) {
      std::string code = get_code_srs_from_action(mg_info_, maximum.rm_id, maximum.comb_id, maximum.action_id);
      if (code.empty()) continue;
      // The insertion both tests and records the code, so a caller passing one set to several
      // calls has each code requested once. The code is recorded before the request runs, so a
      // failed request is not repeated for that set.
      if (already_asked && !already_asked->insert(code).second) continue;
      codes.insert(std::move(code));
    }
  }
  // Reached even with no codes left, as when all were asked for earlier.
  request_situation_drawings(codes, data_panel_drawings, additional_files.value_or(std::vector<std::string>{}),
                             ensure_);
}

}  // namespace velto::notes
