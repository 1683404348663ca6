#pragma once
// Switches inserted into the model: at the ends of one branch, or in the circuit of every branch at
// a node. Each switch is a new node beside the end node and a branch of zero impedance to it.

#include <cstdint>
#include <string>

#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"

namespace velto::rastr {

class RastrModel;

// `key` with a comma is a branch (switch_for_vetv: key, start_ny, end, split_name), else a node
// (switch_for_node: key, start_ny, sel_vetv, split_name); values may be texts.
std::string switch_add(RastrModel& rm, const ParameterDict& parameters);

// `end` names the ends ("ip", "iq" or both); the new nodes take the free numbers from `start_ny`;
// `split_name` cuts an end node's name at its last occurrence.
std::string switch_for_vetv(RastrModel& rm, const std::string& key, std::int64_t start_ny = 1,
                            const std::string& end = "ip, iq", const std::string& split_name = "");
std::string switch_for_node(RastrModel& rm, const std::string& key, std::int64_t start_ny = 1,
                            const std::string& sel_vetv = "", const std::string& split_name = "");

}  // namespace velto::rastr
