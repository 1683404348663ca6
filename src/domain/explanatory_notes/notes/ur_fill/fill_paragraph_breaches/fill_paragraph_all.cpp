/*
 * Writes the narrative of all violations in two steps. _prepare collects the situation codes of
 * the stored actions, asks for their drawings and clears the cached figure numbers.
 * _build_document then writes, for each situation name, a header, the merged regime groups and the
 * remaining models. New figure numbers reach the second step only through the drawing cache, so
 * the clearing has to come before that cache is read.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/fill_paragraph_all.h"

#include <algorithm>
#include <set>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/paragraph_builder.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/regime_grouping/service.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/table_DB/table_db.h"

namespace velto::notes {
namespace {

auto logger() {
  return log::get("velto.domain.explanatory_notes.notes.ur_fill.fill_paragraph_breaches.fill_paragraph_all");
}

constexpr std::string_view kDrawingSource = "ПЗ";

std::string lowered_key(std::string_view name) { return text::to_lower(text::strip(strip_dots(name))); }

}  // namespace

FillForAllBreach::FillForAllBreach(SharedInfoManager mg_info, SharedBreachManager mg_all_breach,
                                   FillForAllBreachOptions options)
    : FillForAllBreachBase(std::move(mg_info), std::move(mg_all_breach)), options_(std::move(options)) {}

bool FillForAllBreach::_prepare(const BreachesCollection& breaches, const std::string&) {
  if (!options_.create_drawings) return true;
  // The set drops repeated codes and sorts them, so the request table holds one row per code.
  std::set<std::string> codes;
  for (const BreachCollection* bc : breaches.get_all_combinations())
    for (const std::int64_t action_id : bc->get_action_ids())
      if (std::string code = get_code_srs_from_action(info(), bc->rm_id, bc->comb_id, action_id); !code.empty())
        codes.insert(std::move(code));
  if (codes.empty()) return true;

  Rows rows;
  rows.reserve(codes.size());
  for (const std::string& code : codes) rows.push_back({Value(code)});
  SituationDrawingsRequest request{DataTable::from_rows({ColumnKey(std::string(kColumnCodeSRS))}, rows),
                                   options_.data_panel_drawings, options_.additional_files, false,
                                   std::string(kDrawingSource)};
  // A function given in the options wins over the installed one. If both are empty, only a debug
  // line is written.
  const EnsureSituationDrawings ensure =
      options_.ensure_drawings ? options_.ensure_drawings : installed_situation_drawings();
  try {
    if (ensure)
      ensure(request);
    else
      VLOG_DEBUG(logger(), "Создание рисунков для пояснительной записки недоступно");
  } catch (const std::exception& exc) {
    // The note cites whatever numbers exist; a figure that could not be made shows "_".
    VLOG_DEBUG(logger(), "Рисунки для пояснительной записки не созданы: {}", exc.what());
  } catch (...) {
    VLOG_DEBUG(logger(), "Рисунки для пояснительной записки не созданы");
  }
  // Also cleared after a failed request, since some numbers may have been stored before the
  // exception.
  drawing_repository_.clear_cache();
  return true;
}

void FillForAllBreach::_build_document(SectionBase& section, const BreachesCollection& breaches,
                                       const DrawingCache& drawing_cache, const std::string& type_srs) {
  const BreachParagraphBuilder builder(info(), drawing_cache, default_breach_order());
  std::optional<RegimeGroupingService> grouping;
  if (options_.group_by_temperature) grouping.emplace(info());

  auto by_name = breaches.get_grouped_by_srs_name(info());
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(by_name.size());
  // Sorts positions in by_name instead of moving the groups. Names that are equal once lowered
  // keep the order in which by_name lists them.
  for (std::size_t n = 0; n < by_name.size(); ++n) order.emplace_back(lowered_key(by_name[n].first), n);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // Works on its own copy of the list and returns it sorted. A model without metadata or name gets
  // an empty key and so comes first; models with equal keys keep their incoming order.
  const auto by_model_name = [&](std::vector<const BreachCollection*> collections) {
    std::vector<std::pair<std::string, const BreachCollection*>> keyed;
    for (const BreachCollection* bc : collections) {
      const auto model = info().get_model_meta(bc->rm_id);
      keyed.emplace_back(model && model->name_model ? lowered_key(*model->name_model) : std::string(), bc);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t n = 0; n < keyed.size(); ++n) collections[n] = keyed[n].second;
    return collections;
  };

  for (const auto& [key, index] : order) {
    const auto& collections = by_name[index].second;
    // The header is built from the first collection, so an empty group must be skipped before
    // front() is called.
    if (collections.empty()) continue;
    builder.build_srs_header(section, *collections.front(), type_srs);
    // Without grouping every collection is written on its own; with it, this list is replaced by
    // what the analysis left unmerged.
    std::vector<const BreachCollection*> standalone = collections;
    if (grouping) {
      GroupingResult result = grouping->analyze(collections, type_srs);
      // Merged groups come before the standalone models and keep the order of the analysis;
      // sorting by model name applies to the standalone ones only.
      for (const MergeableGroup& group : result.merged_groups)
        builder.build_merged_regime_section(section, group.breach_collections, *group.dominant_bc, type_srs,
                                            group.temperature);
      standalone = std::move(result.standalone);
    }
    for (const BreachCollection* bc : by_model_name(std::move(standalone)))
      builder.build_regime_section(section, *bc, type_srs);
  }
}

}  // namespace velto::notes
