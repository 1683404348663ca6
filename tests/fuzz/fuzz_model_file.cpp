// libFuzzer target: bytes read as a model file through the workspace, under the shipped steady-state
// template.
#include <memory>

#include "engine/calculations/engine_calculations.h"
#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto ws = std::make_unique<velto::engine::Workspace>(velto::engine::engine_calculations());
  // In the working folder, which the fuzz runner makes for the run and removes after it.
  static const std::filesystem::path file = std::filesystem::current_path() / "fuzz.rg2";
  static const std::string templ = std::string(VELTO_FUZZ_TEMPLATES_DIR) + "/режим.rg2";
  velto::fuzz::fuzz_model_file(*ws, std::string_view(reinterpret_cast<const char*>(data), size), file, templ);
  return 0;
}
