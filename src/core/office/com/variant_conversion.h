#pragma once
// VARIANT and the automation values of the program, both ways. SAFEARRAYs of any dimension become
// nested arrays, the first (leftmost) dimension outermost; a rectangular array of arrays of plain
// values goes out as one two-dimensional array of VARIANTs (rows by columns), any other array as a
// one-dimensional array of VARIANTs.

#ifdef _WIN32

#include <oaidl.h>

#include "core/office/com/automation_object.h"

namespace velto {

// A VARIANT the caller owns (VariantClear). An object argument must be one of this bridge's objects.
VARIANT to_variant(const AutomationValue& value);
// Copies out of the VARIANT, which stays the caller's; types without a counterpart give nothing.
AutomationValue from_variant(const VARIANT& v);

}  // namespace velto

#endif
