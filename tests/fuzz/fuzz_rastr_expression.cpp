// libFuzzer target: selection and formula texts on an empty node table.
#include <memory>

#include "engine/calculations/engine_calculations.h"
#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and reused by later ones, so setup runs once per process.
  static const auto ws = [] {
    auto w = std::make_unique<velto::engine::Workspace>(velto::engine::engine_calculations());
    auto node = w->tables().add("node");
    node->set_key("ny");
    // fuzz_expression reads ny through write_safe_array and sums over sel, so both columns must
    // keep these names.
    node->cols()->add("ny", velto::engine::ColumnType::Int);
    node->cols()->add("sel", velto::engine::ColumnType::Switch);
    node->set_size(3);
    return w;
  }();
  velto::fuzz::fuzz_expression(*ws, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
