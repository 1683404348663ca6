/*
 * Builds the shared set of map addresses, taking the contact from the process settings.
 */
#include "domain/grid/map/map_services.h"

#include "infrastructure/config/process_config.h"

namespace velto::grid {

const MapServices& map_services() {
  // Made on the first call; later changes to APP.email are not picked up.
  static const MapServices services = [] {
    MapServices made;
    made.tile_contact = APP.email;
    return made;
  }();
  return services;
}

}  // namespace velto::grid
