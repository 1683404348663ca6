#pragma once
// Small questions about the maxima and actions of the maximum-only narrative.

#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"

namespace velto::notes {

class BreachActionCollection;

// The first "Контролируемые элементы" text of the element's maxima, trimmed; else the key of the
// first maximum; "Неизвестный элемент" for none.
std::string get_element_dname(const KindMaxima& maxima);

// The action's violations of that kind include the element.
bool has_breach_for_element(const BreachActionCollection& action, KeysBreach breach_type,
                            const std::string& element_key);

}  // namespace velto::notes
