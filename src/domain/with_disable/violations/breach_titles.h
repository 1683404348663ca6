#pragma once
// The title put before a list of violations of one kind, in captions and in the note.

#include <string_view>

#include "vocabulary/constants/keys_breach.h"

namespace velto::contingency {

// Empty for a kind without a title.
std::string_view get_breach_title(KeysBreach kind);

}  // namespace velto::contingency
