#pragma once
// The amplitude of irregular active-power fluctuations ΔPнк of a loaded section and the section
// number, from the texts of the static-stability parameters panel.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velto::static_stability {

// Regulation coefficients of the fluctuation formula.
inline constexpr double COEFFICIENT_REGULATION_DISPATCHER = 1.5;
inline constexpr double COEFFICIENT_REGULATION_AUTO = 0.75;

// K · √(P1 · P2 / (P1 + P2)) rounded half to even to 3 decimals. ValueError "P_n1 и P_n2 должны
// быть неотрицательными значениями." for a negative power, "Сумма P1 и P2 должна быть больше нуля."
// when both are zero.
double calculate_irregular_fluctuations_p(double p1, double p2, double k = COEFFICIENT_REGULATION_DISPATCHER);

// The amplitude from a parameter text "P1=100; P2=150; K=1.5  # или Pнк= 11.6": a given "Pнк"
// directly, else the formula; a missing P1, P2 or K, a value that is no number and a malformed text
// are ValueErrors.
double calculate_irregular_fluctuations_p_from_text(std::string_view parameters);

// The section number of "1  # Комментарии"; ValueError for a text that is no whole number.
std::int64_t section_number_from_text(std::string_view text);

}  // namespace velto::static_stability
