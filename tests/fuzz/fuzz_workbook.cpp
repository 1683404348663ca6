// libFuzzer target: bytes read as a workbook file, or as the sheet part of a sound workbook.
// Seeds: tests/fuzz/corpus/workbook (give a fresh folder first, libFuzzer writes into the first one).
#include "fuzz/workbook_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In the working folder, which the fuzz runner makes for the run and removes after it.
  static const std::filesystem::path scratch = [] {
    auto folder = std::filesystem::current_path() / "scratch";
    std::filesystem::create_directories(folder);
    return folder;
  }();
  velto::fuzz::fuzz_workbook(std::string_view(reinterpret_cast<const char*>(data), size), scratch);
  return 0;
}
