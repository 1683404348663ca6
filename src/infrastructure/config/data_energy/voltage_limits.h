#pragma once
// Permissible node voltages by nominal voltage (kV), after ГОСТ 721-77 and the ПУЭ; 0.0 where no value
// applies. They fill the node fields umin, umin_av, umax and umax_av.
//
// Each product is taken in double precision in the order written and rounded to the tenth nearest to
// its exact binary value, half to even: 110 × 1.15 × 0.7 is 88.549999... in binary, hence 88.5.

namespace velto {

// Minimum permissible voltage (МДН): uhom × 1.15 × 0.7 above 100 kV.
double calc_umin(double uhom);
// Emergency permissible voltage (АДН): uhom × 1.1 × 0.7 above 100 kV.
double calc_umin_av(double uhom);
// Highest operating voltage: × 1.0493 at 750 kV, × 1.05 above 400 kV, × 1.1 at 330 kV, × 1.1455 between
// 50 and 300 kV, × 1.2 below 50 kV; 0.0 at exactly 50 kV and from 300 to 400 kV other than 330 kV.
double calc_umax(double uhom);
// Voltage permissible for 20 minutes: calc_umax × 1.1 above 100 kV.
double calc_umax_av(double uhom);

}  // namespace velto
