#pragma once
// The arithmetic of short-circuit values: the time constant of the aperiodic component, the shock
// current, the thermal impulse and the thermal equivalent current (kA, s, Ohm, kA²·s; 50 Hz).

namespace velto::tkz {

// |x / (2π·50·r)|; an r of 0 is taken as 0.0001 with a warning.
double calculate_time_constant(double x, double r);
// κ·√2·I with κ = 1 + e^(−0.01 / Ta); κ = 1 for Ta ≤ 0 (the limit as Ta → 0).
double calculate_shock_current2(double i_ka, double ta);
// I²·(t + Ta·(1 − e^(−2t/Ta))); I²·t for Ta ≤ 0 (the limit as Ta → 0).
double calculate_thermal_impulse(double i_ka, double time_kz, double ta);
// I·√(1 + (Ta/t)·(1 − e^(−2t/Ta))); 0.0 with an error log when t or Ta is 0 or a value is not a number.
double calculate_thermal_equivalent_current(double i_ka, double time_kz, double ta);

}  // namespace velto::tkz
