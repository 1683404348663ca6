#pragma once
// The network analysis of a steady-state model as its callers in the contingency engine need it:
// run it (numbering the transits, marking candidates on request) and read a branch's transit
// number, without the analysis's own types in their headers.

#include <cstdint>
#include <optional>
#include <string>

namespace velto::rastr {

class RastrModelGOST;

// Makes the model's analysis on first use and runs it; with `mark`, sets `field` on the elements to
// switch off among the nodes of `selection`.
void run_network_analysis(RastrModelGOST& rm, bool mark, const std::string& field, const std::string& selection);
// The transit number of a branch by the model's last analysis; none without one.
std::optional<std::int64_t> transit_number(const RastrModelGOST& rm, std::int64_t ip, std::int64_t iq,
                                           std::int64_t np);

}  // namespace velto::rastr
