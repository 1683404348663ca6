// Random inputs for the DXF reader: damaged copies of the seed files for a few seconds with the normal
// compiler (the libFuzzer target fuzz_dxf_reader needs clang). Any input must end in a drawing or in
// the program's own error.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "fuzz/fuzz_dxf_body.h"
#include "support/temp_dir.h"

namespace velto::dxf {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> seeds() {
  const auto root = velto::test::source_root() / "tests";
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(root / "fuzz" / "corpus" / "dxf_reader"))
    out.push_back(velto::test::read_file(entry.path()));
  out.push_back(velto::test::read_file(root / "infrastructure" / "dxf" / "fixtures" / "worked_example.dxf"));
  return out;
}

// Group codes and values that steer the reader into its less common paths.
const std::vector<std::string> kDxfPieces = {"0\n", "SECTION\n", "ENTITIES\n", "BLOCKS\n", "ENDSEC\n", "EOF\n",
                                          "LWPOLYLINE\n", "POLYLINE\n", "VERTEX\n", "SEQEND\n", "MTEXT\n",
                                          "SPLINE\n", "LEADER\n", "HATCH\n", "9\n", "72\n", "76\n", "93\n",
                                          "90\n", "73\n", "49\n", "420\n", "-1\n", "1e308\n", "nan\n", "\\P",
                                          "\\U+", "{", "}", "\\S", "\x98", "\r\n", "999\n", "67\n1\n"};

TEST(DxfFuzz, DamagedFilesEndInADrawingOrAnError) {
  const auto inputs = seeds();
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 5);
  std::uniform_int_distribution<std::size_t> piece(0, kDxfPieces.size() - 1);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int done = 0;
  for (; Clock::now() < deadline && done < 20000; ++done) {
    std::string bytes = inputs[static_cast<std::size_t>(done) % inputs.size()];
    const int edits = 1 + kind(random);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
      switch (kind(random)) {
        case 0: bytes[at] = static_cast<char>(byte(random)); break;
        case 1: bytes.resize(at); break;
        case 2: bytes.insert(at, kDxfPieces[piece(random)]); break;
        case 3: bytes.erase(at, 1 + static_cast<std::size_t>(byte(random) % 30)); break;
        case 4: bytes.insert(at, bytes.substr(at / 2, 60)); break;
        default: bytes[at] = "0123456789"[byte(random) % 10]; break;
      }
    }
    fuzz::fuzz_dxf(bytes);
  }
  for (const auto& seed : inputs) fuzz::fuzz_dxf(seed);
  fuzz::fuzz_dxf("");
  fuzz::fuzz_dxf(std::string(100000, '\n'));
  EXPECT_GT(done, 100);
  std::printf("damaged DXF files tried: %d\n", done);
}

}  // namespace
}  // namespace velto::dxf
