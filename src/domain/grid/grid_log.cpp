/*
 * Looks the shared logger up by its fixed name on each call.
 */
#include "domain/grid/grid_log.h"

#include "core/log/log.h"

namespace velto::grid {

std::shared_ptr<spdlog::logger> grid_logger() { return log::get("velto.domain.grid"); }

}  // namespace velto::grid
