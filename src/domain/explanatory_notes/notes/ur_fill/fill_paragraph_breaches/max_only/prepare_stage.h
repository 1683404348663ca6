#pragma once
// The data step of the maximum-only narrative, before any text: the maxima over all situations and
// within the active split, the drawings of their situations, and a fresh read of the drawing numbers.

#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class BreachesCollection;
class DrawingEnsurer;
class DrawingRepository;
class MaxBreachAggregator;

struct MaxOnlyPrepareOptions {
  bool split_by_temperature = false;
  bool split_by_srs = false;
  bool create_drawings = true;
  std::optional<std::vector<std::string>> additional_files;
  Node data_panel_drawings;
};

class MaxOnlyPrepareStage {
 public:
  MaxOnlyPrepareStage(const MaxBreachAggregator& aggregator, const DrawingEnsurer& drawing_ensurer,
                      DrawingRepository& drawing_repository);

  // Nothing when there is no maximum at all.
  std::optional<PrepareResult> run(const BreachesCollection& breaches, const std::string& type_srs,
                                   const manager_info_calculate::ManagerAllInfo& mg_info,
                                   const MaxOnlyPrepareOptions& options) const;

 private:
  const MaxBreachAggregator& aggregator_;
  const DrawingEnsurer& drawing_ensurer_;
  DrawingRepository& drawing_repository_;
};

}  // namespace velto::notes
