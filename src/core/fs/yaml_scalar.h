#pragma once
// How an unquoted YAML scalar reads: the YAML 1.1 rules that the program's task files have always
// been written with (yes/no/on/off are booleans, 0x1F and 017 integers, a real needs a point:
// "1e5" is text, "1.0e+5" a real). The writer quotes every text that would read otherwise.

#include <string_view>

#include "core/value/value.h"

namespace velto::yaml {

// The value of an unquoted scalar: empty Value for null, else bool, integer, real or the text itself.
Value resolve_plain_scalar(std::string_view text);

// Whether a text must be quoted to read back as that text (it would resolve to another kind, or it
// looks like a date, which other YAML readers turn into one).
bool needs_quotes(std::string_view text);

// The form a real is written in: shortest round-trip digits with a point ("1.0", "1.0e+16"), ".inf",
// "-.inf", ".nan".
std::string real_text(double value);

}  // namespace velto::yaml
