/*
 * Renders a fault branch as text from its name and key.
 */
#include "domain/tkz/fault_records.h"

#include <fmt/format.h>

namespace velto::tkz {

std::string BranchKZ::to_string() const { return fmt::format("Ветвь КЗ {} [{}, {}, {}]", name, ip, iq, np); }

}  // namespace velto::tkz
