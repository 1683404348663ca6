// Entry point: start-up only.
#include "core/log/log.h"

int main() {
  auto logger = velto::log::get("velto.main");
  VLOG_INFO(logger, "Вельто");
  return 0;
}
