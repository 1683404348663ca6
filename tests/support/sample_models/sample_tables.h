#pragma once
// Table rows of the sample models, in the engine's physical units, built from the description:
// line and transformer parameters from wires and nameplates, permissible currents, loads and
// generation of each regime, the sections and the one-line diagram.

#include "core/value/value.h"
#include "support/sample_models/sample_description.h"

#include <string>
#include <vector>

namespace velto::test::sample {

struct TableRows {
  std::string table;
  std::string columns;  // comma list, as the bulk writes take it
  Rows rows;
};

struct SampleFiles {
  std::vector<TableRows> model;     // .rg2 (or .rst with the short-circuit fields)
  std::vector<TableRows> sections;  // .sch
  std::vector<TableRows> graphics;  // .grf
};

SampleFiles build_sample_files(const Description& description, const Regime& regime, bool short_circuit);

}  // namespace velto::test::sample
