// libFuzzer target: bytes read as a YAML file (seeds: tests/fuzz/corpus/yaml).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_yaml_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velto::fuzz::fuzz_yaml(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
