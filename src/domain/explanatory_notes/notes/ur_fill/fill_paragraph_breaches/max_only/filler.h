#pragma once
// The maximum-only narrative of one scheme type: per controlled element (or group of alike elements)
// where each violation kind occurs and its greatest value, laid out in one of four split modes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/base_classes.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/build_modes.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"

namespace velto::notes {

class ControlledElementGrouper;
class DrawingEnsurer;
class MaxBreachAggregator;
class MaxOnlyPrepareStage;
class MaxOnlySectionWriter;
class RegimeToSrsMapper;

struct FillForMaxOnlyBreachOptions {
  bool split_by_temperature = false;
  bool split_by_srs = false;
  bool group_controlled_elements = false;
  bool create_drawings = true;
  std::optional<std::vector<std::string>> additional_files;
  Node data_panel_drawings;  // mapping or null
  // Makes the missing drawings of the cited situations; empty: the installed one.
  EnsureSituationDrawings ensure_drawings;
};

class FillForMaxOnlyBreach final : public FillForAllBreachBase {
 public:
  FillForMaxOnlyBreach(SharedInfoManager mg_info, SharedBreachManager mg_all_breach,
                       FillForMaxOnlyBreachOptions options = {});
  ~FillForMaxOnlyBreach() override;

  const FillForMaxOnlyBreachOptions& options() const { return options_; }
  // The maxima of the last prepare step.
  const std::optional<PrepareResult>& prepared() const { return prepared_; }

 protected:
  bool _prepare(const BreachesCollection& breaches, const std::string& type_srs) override;
  void _build_document(SectionBase& section, const BreachesCollection& breaches, const DrawingCache& drawing_cache,
                       const std::string& type_srs) override;

 private:
  // The display name of the element's maxima over all situations; the key without any.
  std::string element_name(const std::string& element_key) const;

  FillForMaxOnlyBreachOptions options_;
  std::unique_ptr<MaxBreachAggregator> aggregator_;
  std::unique_ptr<DrawingEnsurer> drawing_ensurer_;
  std::unique_ptr<MaxOnlyPrepareStage> prepare_stage_;
  std::unique_ptr<RegimeToSrsMapper> regime_mapper_;
  std::unique_ptr<MaxOnlySectionWriter> section_writer_;
  std::unique_ptr<ControlledElementGrouper> grouper_;
  std::unique_ptr<MaxOnlyBuildModes> build_modes_;
  std::optional<PrepareResult> prepared_;
};

}  // namespace velto::notes
