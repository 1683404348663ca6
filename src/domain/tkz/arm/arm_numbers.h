#pragma once
// Node numbers of models prepared from the relay-protection workstation: a node whose designation
// arm_num holds letters gets a number computed from the designation (the same in every model), or the
// number the node of the same designation has in a reference model. Keys change with references, so
// branches and generators follow; the model is changed in memory only.

#include <cstdint>
#include <string>
#include <string_view>

namespace velto::rastr {
class RastrModel;
}

namespace velto::tkz {

// True for a blank text or one that is not a whole number (an optional sign and digits).
bool is_not_convertible_to_int(std::string_view text);
// 900,000,000 + (the first four bytes of the MD5 of the trimmed text, big-endian) mod 100,000,000.
std::int64_t string_to_unique_number(std::string_view text);

// Gives every lettered node its computed number; whether the model has lettered nodes.
bool set_from_hash(rastr::RastrModel& rm);
// Takes over the reference model's numbers for the lettered nodes of equal designation.
void set_from_rm(rastr::RastrModel& rm, const std::string& path_rm_ny_arm);
// Both, the second only when the model has lettered nodes and a reference path is given.
void change_ny_arm(rastr::RastrModel& rm, const std::string& path_rm_ny_arm);

}  // namespace velto::tkz
