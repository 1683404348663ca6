#pragma once
// The head of a scheme-type section: the regimes in which the calculation did not converge; for
// the normal scheme the list of models, otherwise the disturbances (or repair schemes) grouped by their
// set of regimes.

#include <string_view>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/base_classes.h"

namespace velto::notes {

// How the note says that a regime's calculation did not converge.
inline constexpr std::string_view kNotExisting = "Режим не существует (расчет не сходится)";

class FillForOneNotModeled final : public FillBreachBase {
 public:
  // mg_info holds only the pairs with a not-modelled violation; mg_breach is kept, not read.
  FillForOneNotModeled(SharedInfoManager mg_info, SharedBreachManager mg_breach);

  void fill_paragraph(SectionBase& section, const std::string& type_srs) override;

  KeysBreach breach_type() const { return KeysBreach::NOT_MODELED; }

 private:
  SharedBreachManager mg_breach_;
};

}  // namespace velto::notes
