#pragma once
// Proof that the calculation package can be created in this process.

namespace velto {

// Creates the workspace object "Astra.Rastr" once and drops it; any failure passes on. On Windows
// that is RastrWin3's COM object; elsewhere the embedded engine, which needs no installation.
void create_astra_rastr_for_check();

}  // namespace velto
