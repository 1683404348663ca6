#pragma once
// Small readings of model rows that the network edits share.

#include <string>

#include "core/value/value.h"

namespace velto::rastr {

// The dispatcher name when given, else the name ("" when neither).
std::string branch_display_name(const Value& dname, const Value& name);

}  // namespace velto::rastr
