/*
 * Keeps one process-wide set of drawing calls as function objects, through which the
 * equipment-selection option reaches the drawings code. The set starts as the drawings' own and
 * can be replaced as a whole.
 */
#include "application/options/calc/save_i_drawings.h"

#include "domain/drawings/drawing_check_service.h"
#include "domain/drawings/drawings_export_service.h"

namespace velto {
namespace {

// No drawings panel in the context gives an empty mapping, so the calls below need no null check.
yaml::Node drawing_panel_values(const EndMainProcessContext& ctx) {
  return ctx.data_panel_drawings ? ctx.data_panel_drawings->values() : yaml::Node::mapping();
}

SaveIDrawingServices drawings_services() {
  using drawings::DrawingsExportService;
  SaveIDrawingServices services;
  services.get_existing_drawing_ids = [] { return DrawingsExportService::get_existing_drawing_ids(); };
  services.ensure_drawings_for_table_data = [](const DataTable& codes, const EndMainProcessContext& ctx,
                                               const std::string& source) {
    // The values are passed on by address, so a named local has to hold them during the call.
    const yaml::Node values = drawing_panel_values(ctx);
    drawings::ensure_drawings_for_table_data(codes, &values, ctx.additional_files, false, source);
  };
  services.get_new_drawings = [](const std::set<CalcDrawingId>& before) {
    return DrawingsExportService::get_new_drawings(before);
  };
  services.create_separate_drawings_docx = [](const drawings::DrawingFrame& fresh, const std::string& pattern,
                                              const EndMainProcessContext& ctx, const std::string& source) {
    DrawingsExportService::create_separate_drawings_docx(fresh, pattern, drawing_panel_values(ctx), source);
  };
  return services;
}

SaveIDrawingServices& services() {
  static SaveIDrawingServices installed = drawings_services();
  return installed;
}

}  // namespace

void install_save_i_drawing_services(SaveIDrawingServices installed) {
  // One unset function discards the whole set: with three of the four given, all four return to
  // the drawings' own. A default-constructed set therefore works as a reset.
  services() = installed.installed() ? std::move(installed) : drawings_services();
}

const SaveIDrawingServices& save_i_drawing_services() { return services(); }

}  // namespace velto
