#pragma once
// The logger of the model-graph code.

#include <memory>

#include <spdlog/logger.h>

namespace velto::graph {

std::shared_ptr<spdlog::logger> graph_logger();

}  // namespace velto::graph
