/*
 * Holds the steps common to the section fillers: a cached lookup of regime names, and the fixed
 * sequence that collects violations and passes them to the derived class. Derived classes supply
 * _build_document and may override _prepare to decline a section before drawing numbers are
 * requested.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/base_classes.h"

#include "core/error/error.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

const breach_in_rm::ManagerAllBreathMeta& empty_breaches() {
  static const breach_in_rm::ManagerAllBreathMeta instance;
  return instance;
}

}  // namespace

FillBreachBase::FillBreachBase(SharedInfoManager mg_info) : mg_info_(std::move(mg_info)) {
  if (!mg_info_) throw ValueError("mg_info обязателен для FillBreachBase");
}

FillBreachBase::~FillBreachBase() = default;

// Empty names are cached too, so a model is looked up once. Later insertions into the std::map
// leave returned references valid while the filler lives.
const std::string& FillBreachBase::_get_regime_name_from_model(std::int64_t rm_id) {
  const auto found = regime_names_.find(rm_id);
  if (found != regime_names_.end()) return found->second;
  const auto model = mg_info_->get_model_meta(rm_id);
  std::string name = model && model->name_model ? regime_name_for_inline(*model->name_model) : std::string();
  return regime_names_.emplace(rm_id, std::move(name)).first->second;
}

// The service is initialised from the member, not the moved-from parameter, so mg_all_breach_ must
// stay declared before breach_service_. Holding the shared pointer keeps the referenced manager
// alive.
FillForAllBreachBase::FillForAllBreachBase(SharedInfoManager mg_info, SharedBreachManager mg_all_breach)
    : FillBreachBase(std::move(mg_info)),
      mg_all_breach_(std::move(mg_all_breach)),
      breach_service_(mg_all_breach_ ? *mg_all_breach_ : empty_breaches()) {}

FillForAllBreachBase::~FillForAllBreachBase() = default;

void FillForAllBreachBase::fill_paragraph(SectionBase& section, const std::string& type_srs) {
  // This tree is local: pointers into it that a derived class saves in _prepare are valid in
  // _build_document but dangle once fill_paragraph returns.
  const BreachesCollection breaches = breach_service_.collect_all_breaches();
  if (breaches.is_empty()) return;
  if (!_prepare(breaches, type_srs)) return;
  const DrawingCache& drawing_cache = drawing_repository_.get_drawing_cache();
  _build_document(section, breaches, drawing_cache, type_srs);
}

bool FillForAllBreachBase::_prepare(const BreachesCollection&, const std::string&) { return true; }

}  // namespace velto::notes
