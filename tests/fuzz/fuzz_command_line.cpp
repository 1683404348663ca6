// libFuzzer target: bytes read as a command line, a condition and the parameter texts.
#include "fuzz/fuzz_command_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velto::fuzz::fuzz_command_parsers(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
