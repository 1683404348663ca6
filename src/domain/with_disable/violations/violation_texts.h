#pragma once
// One-line texts of a regime violation with its permissible values, shared by the violation
// descriptions, the drawing names and the explanatory note, and the permissible power of a
// transformer from its permissible currents.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::contingency {

using OptionalNumber = std::optional<double>;

// True for the emergency-outage types "О", "РО", "РРО" while the user setting
// show_ddtn_for_disable_types is off.
bool should_hide_ddtn_for_disable_type(const std::optional<std::string>& type_srs);

std::string format_current_overload(double i_max, OptionalNumber i_dop_r, OptionalNumber i_zag,
                                    OptionalNumber i_dop_r_av, OptionalNumber i_zag_av,
                                    const std::optional<std::string>& type_srs);
std::string format_power_overload(double s, OptionalNumber s_dop, OptionalNumber s_zag, OptionalNumber s_dop_av,
                                  OptionalNumber s_zag_av, const std::optional<std::string>& type_srs);
std::string format_low_voltage(double vras, OptionalNumber umin, OptionalNumber umin_av,
                               const std::optional<std::string>& type_srs);
std::string format_high_voltage(double vras, OptionalNumber umax, OptionalNumber umax_av,
                                const std::optional<std::string>& type_srs);
std::string format_section_overload(double psech, double pmax);

// (Sддн, Sадн), MVA, unrounded. A base permissible current of 0 leaves its power absent, so no
// infinite or undefined power reaches a table or a text.
std::pair<OptionalNumber, OptionalNumber> calc_s_ddn_s_adn(double i_dop_r, double i_dop, double i_dop_r_av,
                                                           double i_dop_av, double s_nom);
std::pair<std::vector<OptionalNumber>, std::vector<OptionalNumber>> calc_s_ddn_s_adn(
    const std::vector<double>& i_dop_r, const std::vector<double>& i_dop, const std::vector<double>& i_dop_r_av,
    const std::vector<double>& i_dop_av, const std::vector<double>& s_nom);

}  // namespace velto::contingency
