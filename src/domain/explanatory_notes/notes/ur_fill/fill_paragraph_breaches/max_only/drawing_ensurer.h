#pragma once
// Asks for the drawings of the situations in which the maxima lie, so that the text can cite them.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class DrawingEnsurer {
 public:
  // `ensure` empty: the installed maker.
  explicit DrawingEnsurer(const manager_info_calculate::ManagerAllInfo& mg_info, EnsureSituationDrawings ensure = {});

  // Nothing is asked when no maximum has a situation code; a failure is swallowed. With `already_asked`
  // only the codes not in it are asked, and they are added to it.
  void ensure_drawings_for_max_breaches(const ElementBreaches& maxima,
                                        const std::optional<std::vector<std::string>>& additional_files = std::nullopt,
                                        const Node& data_panel_drawings = Node(),
                                        std::set<std::string>* already_asked = nullptr) const;

 private:
  const manager_info_calculate::ManagerAllInfo& mg_info_;
  EnsureSituationDrawings ensure_;
};

}  // namespace velto::notes
