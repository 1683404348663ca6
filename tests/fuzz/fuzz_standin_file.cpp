// libFuzzer target: bytes read as a workspace file.
#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velto::fuzz::fuzz_file(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
