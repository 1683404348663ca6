#pragma once
// The violation sentence of a drawing caption, rebuilt at the end of the run from the stored
// violations of its situation, in the wording the calculation wrote for the situation.

#include <cstdint>
#include <optional>
#include <string>

namespace velto::breach_in_rm {
class ManagerAllBreathMeta;
}

namespace velto {

// Empty when the situation has no stored violation. `type_srs` lets the texts hide the long-term
// permissible values of disturbance situations.
std::string build_breach_description_for_drawing(const breach_in_rm::ManagerAllBreathMeta& store, std::int64_t rm_id,
                                                 std::int64_t comb_id, std::int64_t action_id,
                                                 const std::optional<std::string>& type_srs = std::nullopt);

}  // namespace velto
