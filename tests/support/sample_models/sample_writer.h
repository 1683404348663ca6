#pragma once
// Writes the sample models of a description: for every regime "<file>.rg2" with its "<file>.sch"
// and "<file>.grf", the regime calculated and the permissible currents at the regime's temperature;
// "<file>.rst" for the regime marked for short circuits; and the loading trajectory "<trajectory>.ut2"
// shared by all regimes.

#include "support/sample_models/sample_description.h"

#include <filesystem>
#include <vector>

namespace velto::test::sample {

// Answers the files written. Raises velto::RuntimeError when a regime does not converge.
std::vector<std::filesystem::path> write_sample_models(const Description& description,
                                                       const std::filesystem::path& folder);
// Writes the example workbook of combinations into `folder`; answers its path.
std::filesystem::path write_combinations_example(const Description& description, const std::filesystem::path& folder);

}  // namespace velto::test::sample
