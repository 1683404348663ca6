// Entry point: start-up only.
#include "application/child_process_parts.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/worker_mode.h"

int main(int argc, char** argv) {
  // A pool child never returns from here.
  velto::run_worker_if_requested(argc, argv, {velto::register_child_process_parts});
  auto logger = velto::log::get("velto.main");
  VLOG_INFO(logger, "Вельто");
  return 0;
}
