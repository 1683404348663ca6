/*
 * Spells a branch key as text for messages and logs.
 */
#include "infrastructure/rastr/rastr_model_fun/branch_key.h"

#include <fmt/format.h>

namespace velto::rastr {

std::string BranchKey::text() const { return fmt::format("({}, {}, {})", ip, iq, np); }

}  // namespace velto::rastr
