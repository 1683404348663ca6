#pragma once
// The fillers of the scheme-type sections of the steady-state note: each takes the read-back
// managers of one scheme type and appends paragraphs to a note section. FillForAllBreachBase fixes
// the order collect → prepare → drawing numbers → document.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_service.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/drawing_repository.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}
namespace velto::breach_in_rm {
class ManagerAllBreathMeta;
}

namespace velto::notes {

class SectionBase;

using SharedInfoManager = std::shared_ptr<const manager_info_calculate::ManagerAllInfo>;
using SharedBreachManager = std::shared_ptr<const breach_in_rm::ManagerAllBreathMeta>;

class FillBreachBase {
 public:
  // ValueError "mg_info обязателен для FillBreachBase" without a manager.
  explicit FillBreachBase(SharedInfoManager mg_info);
  virtual ~FillBreachBase();
  FillBreachBase(const FillBreachBase&) = delete;
  FillBreachBase& operator=(const FillBreachBase&) = delete;

  // type_srs: the TypeSRS code of the section ("НР", "О", ...).
  virtual void fill_paragraph(SectionBase& section, const std::string& type_srs) = 0;

  const manager_info_calculate::ManagerAllInfo& info() const { return *mg_info_; }

 protected:
  // The model's regime name for use inside a sentence (regime_name_for_inline); empty without one.
  const std::string& _get_regime_name_from_model(std::int64_t rm_id);

  SharedInfoManager mg_info_;

 private:
  std::map<std::int64_t, std::string> regime_names_;
};

class FillForAllBreachBase : public FillBreachBase {
 public:
  // A missing violation manager counts as no violations.
  FillForAllBreachBase(SharedInfoManager mg_info, SharedBreachManager mg_all_breach);
  ~FillForAllBreachBase() override;

  // Nothing is written when the scheme type has no violation (not-modelled ones aside) or when
  // _prepare answers false.
  void fill_paragraph(SectionBase& section, const std::string& type_srs) final;

 protected:
  virtual bool _prepare(const BreachesCollection& breaches, const std::string& type_srs);
  virtual void _build_document(SectionBase& section, const BreachesCollection& breaches,
                               const DrawingCache& drawing_cache, const std::string& type_srs) = 0;

  SharedBreachManager mg_all_breach_;
  BreachCollectionService breach_service_;
  DrawingRepository drawing_repository_;
};

}  // namespace velto::notes
