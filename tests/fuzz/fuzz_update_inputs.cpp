// libFuzzer target: the update service's downloads page, manifest, release record and release archive.
#include "fuzz/update_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In the working folder, which the fuzz runner makes for the run and removes after it; emptied after
  // every archive.
  static const std::filesystem::path scratch = std::filesystem::current_path() / "scratch";
  velto::fuzz::fuzz_update_input(std::string_view(reinterpret_cast<const char*>(data), size), scratch);
  return 0;
}
