#pragma once
// The RastrWin3 model seen as a PowerSystemModel. The model must be loaded; the adapter holds a
// reference and lives no longer than the model.

#include <memory>

#include "domain/grid/power_system_model.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::grid {

std::unique_ptr<PowerSystemModel> adapt_rastr_model(rastr::RastrModel& model);

}  // namespace velto::grid
