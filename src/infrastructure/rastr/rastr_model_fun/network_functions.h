#pragma once
// Hands the network functions (section loading, network analysis, reactive compensation, switches,
// node to bus, equivalencing) to the commands that call them. Safe to call more than once.

namespace velto::rastr {

void install_network_functions();

}  // namespace velto::rastr
