/*
 * Keeps a drawing as a snapshot between two calls: reading builds it from an embedded workspace
 * and export writes it as DXF, so later changes to the workspace do not show until it is read
 * again.
 */
#include "engine/graphics/graph_rastr.h"

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/graphics/dxf_file.h"
#include "engine/workspace/workspace.h"

namespace velto::engine {

namespace {

const auto& graph_rastr_logger() {
  static const auto log = velto::log::get("velto.engine.graphics");
  return log;
}

}  // namespace

void GraphRastr::read_from_rastr_int(IRastr& workspace, const std::string& /*attributes*/,
                                     const std::string& /*tables*/) {
  auto* embedded = dynamic_cast<Workspace*>(&workspace);
  if (!embedded) throw RastrEngineError("Graph.GraphRastr: рабочая область другой реализации не поддерживается");
  // Dropped before the lookup and the build, so that a workspace without graph_node, or a build
  // that throws, leaves no drawing and import_dxf refuses instead of writing the previous scheme.
  drawing_.reset();
  if (!embedded->store().find_table("graph_node")) return;
  drawing_ = build_graphics_drawing(*embedded);
}

void GraphRastr::import_dxf(const std::string& path) {
  if (!drawing_)
    throw RastrEngineError("Graph.GraphRastr: Не найдена таблица graph_node (графика не загружена в рабочую область)");
  write_dxf_file(*drawing_, text::to_path(path));
  VLOG_DEBUG(graph_rastr_logger(), "Графика записана в DXF: {} (линий {}, окружностей {}, полилиний {}, текстов {})", path,
             drawing_->lines.size(), drawing_->circles.size(), drawing_->polylines.size(), drawing_->texts.size());
}

}  // namespace velto::engine
