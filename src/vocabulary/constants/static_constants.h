#pragma once
// Static-stability constants: reserve factors and the parameters of irregular power fluctuations.

#include <string_view>

#include "core/enum/enum.h"

namespace velto {

// Reserve factors. A section's permissible flow is its limit flow times P at the long-term current
// level, times P_ACCIDENT otherwise, minus the amplitude of irregular fluctuations.
VELTO_RECORD_ENUM(ReserveCoeff, double,
                  (P, 0.8),
                  (P_ACCIDENT, 0.92),
                  (U, 0.75),
                  (U_ACCIDENT, 0.9));

// Keys of the fluctuation parameters as written in the parameters panel's text field.
VELTO_ENUM(IrregularFluctuationsKeys,
           (Pif, "Pнк"),
           (P1, "P1"),
           (P2, "P2"),
           (K, "K"));

// The default text of that field; the comment names the alternative key.
inline constexpr std::string_view DEFAULT_TASK_IRREGULAR_FLUCTUATIONS_P = "P1=100; P2=150; K=1.5  # или Pнк= 11.6";

}  // namespace velto
