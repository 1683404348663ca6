#pragma once
// Numbers typed into workbooks and reference data, with units written in Cyrillic (кА, кВ, сек.) and
// decimal commas, read as reals.

#include "core/value/value.h"

namespace velto {

// No value gives 0.0, a number stays as it is. A text loses blanks and hyphens at both ends (so also the
// minus sign: "-5" gives 5.0), then its commas become points, inner blanks go, it is lower-cased and the
// Cyrillic unit marks "ка", "а", "кв", "в", "сек.", "сек", "с.", "с" are removed in this order; an empty
// text gives 0.0. What is left must be a number, else a ValueError names it.
double to_float(const Value& value);

}  // namespace velto
