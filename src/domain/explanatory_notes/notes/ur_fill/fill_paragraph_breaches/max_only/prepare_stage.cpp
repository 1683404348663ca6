/*
 * Collects the maxima the narrative needs and asks for drawings of their situations. The overall
 * maxima come first, then those of the one active split, and each set goes to the drawing ensurer
 * with a shared record of asked codes. Last, the drawing number cache is cleared. With drawings
 * switched off the maxima are still computed and the cache is still cleared.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/prepare_stage.h"

#include <set>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/drawing_repository.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/aggregator.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/drawing_ensurer.h"

namespace velto::notes {

MaxOnlyPrepareStage::MaxOnlyPrepareStage(const MaxBreachAggregator& aggregator, const DrawingEnsurer& drawing_ensurer,
                                         DrawingRepository& drawing_repository)
    : aggregator_(aggregator), drawing_ensurer_(drawing_ensurer), drawing_repository_(drawing_repository) {}

std::optional<PrepareResult> MaxOnlyPrepareStage::run(const BreachesCollection& breaches, const std::string& type_srs,
                                                      const manager_info_calculate::ManagerAllInfo& mg_info,
                                                      const MaxOnlyPrepareOptions& options) const {
  PrepareResult result;
  result.element_max_breaches = aggregator_.find_max_breaches_by_element(breaches, type_srs);
  // No maxima means no drawing requests, and the cache is left as it was.
  if (result.element_max_breaches.empty()) return std::nullopt;
  // Each situation is asked once: every request re-reads the work-database tables.
  std::set<std::string> asked_codes;
  const auto ensure = [&](const ElementBreaches& maxima) {
    if (options.create_drawings)
      drawing_ensurer_.ensure_drawings_for_max_breaches(maxima, options.additional_files, options.data_panel_drawings,
                                                        &asked_codes);
  };
  ensure(result.element_max_breaches);

  // The first matching branch runs, so at most one grouped field is filled here.
  if (options.split_by_temperature && options.split_by_srs) {
    result.grouped_by_temp_and_srs =
        aggregator_.find_max_breaches_grouped_by_temperature_and_srs(breaches, type_srs, mg_info);
    // Split maxima may lie in other situations than the overall ones: with 120 in situation A at
    // one temperature and 110 in B at another, only A was asked above, so B is added here.
    for (const auto& [temperature, by_srs] : *result.grouped_by_temp_and_srs)
      for (const auto& [srs, maxima] : by_srs) ensure(maxima);
  } else if (options.split_by_temperature) {
    result.grouped_by_temp = aggregator_.find_max_breaches_grouped_by_temperature(breaches, type_srs, mg_info);
    for (const auto& [temperature, maxima] : *result.grouped_by_temp) ensure(maxima);
  } else if (options.split_by_srs) {
    result.grouped_by_srs = aggregator_.find_max_breaches_grouped_by_srs(breaches, type_srs, mg_info);
    for (const auto& [srs, maxima] : *result.grouped_by_srs) ensure(maxima);
  }
  // The numbers read after this step include the drawings just made.
  drawing_repository_.clear_cache();
  return result;
}

}  // namespace velto::notes
