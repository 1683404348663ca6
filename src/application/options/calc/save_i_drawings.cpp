#include "application/options/calc/save_i_drawings.h"

namespace velto {
namespace {

SaveIDrawingServices& services() {
  static SaveIDrawingServices installed;
  return installed;
}

}  // namespace

void install_save_i_drawing_services(SaveIDrawingServices installed) { services() = std::move(installed); }

const SaveIDrawingServices& save_i_drawing_services() { return services(); }

}  // namespace velto
