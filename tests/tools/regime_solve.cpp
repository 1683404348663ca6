// regime_solve IN.rg2 OUT.rg2 [p]: loads an engine model, calculates its regime (flat start with
// "p") and saves it; prints the return code, the iterations and the time.

#include "engine/calculations/engine_calculations.h"
#include "engine/regime/regime_calculation.h"
#include "support/regime/network_workspace.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: regime_solve IN.rg2 OUT.rg2 [p]\n");
    return 2;
  }
  try {
    const auto templ = velto::test::rastr_template("rg2");
    velto::engine::Workspace ws(velto::engine::engine_calculations());
    ws.load(velto::engine::LoadMode::Load, argv[1], templ);
    const std::string param = argc == 4 ? argv[3] : "";
    const auto start = std::chrono::steady_clock::now();
    const int code = ws.rgm(param);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto* report = velto::engine::last_regime_report(ws);
    std::printf("rgm: code %d, iterations %d, mismatch %.3g MW, time %.2f ms\n", code, report ? report->iterations : 0,
                report ? report->max_mismatch_mva : 0.0, ms);
    ws.save(argv[2], templ);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "regime_solve: %s\n", e.what());
    return 1;
  }
}
