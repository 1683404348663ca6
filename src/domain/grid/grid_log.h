#pragma once
// The logger of the grid-structure code.

#include <memory>

#include <spdlog/logger.h>

namespace velto::grid {

std::shared_ptr<spdlog::logger> grid_logger();

}  // namespace velto::grid
