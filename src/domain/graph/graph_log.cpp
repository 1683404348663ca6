/*
 * Looks up the velto.domain.graph logger by name on each call.
 */
#include "domain/graph/graph_log.h"

#include "core/log/log.h"

namespace velto::graph {

std::shared_ptr<spdlog::logger> graph_logger() { return log::get("velto.domain.graph"); }

}  // namespace velto::graph
