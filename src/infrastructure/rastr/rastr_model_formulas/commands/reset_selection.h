#pragma once
// The mark field sel set to 0 in every row of each table that has it.

#include <string>
#include <vector>

namespace velto::rastr {

class RastrModel;

// The given tables, or all tables of the model in its order; the names of the tables cleared.
std::vector<std::string> reset_selection(RastrModel& model, const std::vector<std::string>& tables = {});

}  // namespace velto::rastr
