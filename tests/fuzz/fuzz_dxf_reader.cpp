// libFuzzer target: bytes read as a DXF file and drawn. Seeds: tests/fuzz/corpus/dxf_reader.
#include "fuzz/fuzz_dxf_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velto::fuzz::fuzz_dxf(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
