#pragma once
// Puts the model checks and corrections into the operations the validation and text commands call.

namespace velto::rastr {

struct ModelFunctions;

void install_check_parameters(ModelFunctions& functions);

}  // namespace velto::rastr
