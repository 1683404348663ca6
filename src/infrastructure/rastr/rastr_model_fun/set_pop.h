#pragma once
// Consumption correction: the loads of a zone's nodes scaled, with a regime calculation on every
// pass, until the zone's consumption is the target.

#include <string>

namespace velto::rastr {

class RastrModel;

// `sel` is a zone selection ("na=3", "npa=2", "no=1"), `new_pop` the target in MW. True when the
// target was reached within the tolerance, false when the regime diverged or 10 passes did not reach
// it; the model is changed in place. A malformed or unknown zone and a zone without load (which no
// scaling can bring to a target) are refused with a ValueError before anything is changed.
bool cor_pop(RastrModel& rm, const std::string& sel, double new_pop);

}  // namespace velto::rastr
