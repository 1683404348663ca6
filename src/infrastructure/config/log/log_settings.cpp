/*
 * Chooses the level on the first call and keeps that answer for console and file alike.
 */
#include "infrastructure/config/log/log_settings.h"

#include "infrastructure/config/source_tree.h"

namespace velto {

LogLevelCode LogSettings::LEVEL_CONSOLE() {
  static const LogLevelCode level = running_from_source_tree() ? LogLevelCode::DEBUG : LogLevelCode::INFO;
  return level;
}

LogLevelCode LogSettings::LEVEL_FILE() { return LEVEL_CONSOLE(); }

}  // namespace velto
