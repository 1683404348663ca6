/*
 * Wires up the maximum-only narrative and runs it in two steps. The prepare step finds the maxima
 * and stores them in prepared_; the build step writes the intro sentence and hands those maxima to
 * the build modes. Both steps pass on the same split options, so data and layout follow the same
 * split. prepared_ also feeds the element names, which are looked up while text is written.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/filler.h"

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/aggregator.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/drawing_ensurer.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/element_grouper.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/formatter.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/prepare_stage.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/regime_map.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/section_writer.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/utils.h"

namespace velto::notes {

FillForMaxOnlyBreach::FillForMaxOnlyBreach(SharedInfoManager mg_info, SharedBreachManager mg_all_breach,
                                           FillForMaxOnlyBreachOptions options)
    : FillForAllBreachBase(std::move(mg_info), std::move(mg_all_breach)), options_(std::move(options)) {
  // Later objects are handed references to earlier ones, so this order of construction matters.
  aggregator_ = std::make_unique<MaxBreachAggregator>();
  drawing_ensurer_ = std::make_unique<DrawingEnsurer>(info(), options_.ensure_drawings);
  prepare_stage_ = std::make_unique<MaxOnlyPrepareStage>(*aggregator_, *drawing_ensurer_, drawing_repository_);
  regime_mapper_ = std::make_unique<RegimeToSrsMapper>(
      info(), [this](std::int64_t rm_id) { return _get_regime_name_from_model(rm_id); });
  // The lambda reads prepared_ only when called, so the writer can be built before there are any
  // maxima.
  section_writer_ = std::make_unique<MaxOnlySectionWriter>(
      breach_service_, *regime_mapper_, [this](const std::string& key) { return element_name(key); });
  // Without grouping grouper_ stays null, and the build modes receive that null pointer.
  if (options_.group_controlled_elements) grouper_ = std::make_unique<ControlledElementGrouper>(info());
  build_modes_ = std::make_unique<MaxOnlyBuildModes>(*section_writer_, *regime_mapper_, grouper_.get());
}

// Defined here because the header only forward-declares several types held by unique_ptr, and
// deleting them needs the full types.
FillForMaxOnlyBreach::~FillForMaxOnlyBreach() = default;

std::string FillForMaxOnlyBreach::element_name(const std::string& element_key) const {
  const KindMaxima* maxima = prepared_ ? prepared_->element_max_breaches.find(element_key) : nullptr;
  return maxima ? get_element_dname(*maxima) : element_key;
}

bool FillForMaxOnlyBreach::_prepare(const BreachesCollection& breaches, const std::string& type_srs) {
  // Replaces the former result even when nothing is found, so no maxima of an earlier scheme type
  // linger.
  prepared_ = prepare_stage_->run(breaches, type_srs, info(),
                                  {options_.split_by_temperature, options_.split_by_srs, options_.create_drawings,
                                   options_.additional_files, options_.data_panel_drawings});
  return prepared_.has_value();
}

// prepared_ is dereferenced below without a check, so this must run only after _prepare returned
// true.
void FillForMaxOnlyBreach::_build_document(SectionBase& section, const BreachesCollection& breaches,
                                           const DrawingCache& drawing_cache, const std::string& type_srs) {
  const BreachTextFormatter formatter(info(), drawing_cache);
  if (!section.paragraphs.empty()) section.add_paragraph(Node(""));
  section.add_paragraph(Node("Для следующих элементов сети выявлены отклонения параметров "
                             "электроэнергетических режимов от допустимых значений."),
                        false, true);
  build_modes_->build(section, breaches, type_srs, formatter,
                      {options_.split_by_temperature, options_.split_by_srs, options_.group_controlled_elements},
                      *prepared_);
}

}  // namespace velto::notes
