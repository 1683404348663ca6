#pragma once
// The folder the network-data client keeps its files in. A run may point it elsewhere; the choice
// travels to child processes through the environment.

#include <filesystem>

namespace velto::grid {

inline constexpr const char* NETWORK_DATA_DIR_ENV = "VELTO_NETWORK_DATA_DIR";

// The folder set by set_network_data_folder, else the one named by VELTO_NETWORK_DATA_DIR, else
// "network_data" of the resources folder.
std::filesystem::path network_data_folder();
// Points this process and the children it starts later at `folder`; an empty path undoes it.
void set_network_data_folder(const std::filesystem::path& folder);

}  // namespace velto::grid
