// The update service's inputs from the network (downloads page, manifest, release record, release
// archive): the crafted inputs of the fuzz corpus and damaged copies of them, for a few seconds with the
// normal compiler (the libFuzzer target fuzz_update_inputs needs clang). Each ends in a result or in the
// program's own refusal.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "fuzz/update_fuzz_body.h"
#include "support/temp_dir.h"

namespace velto::update {
namespace {

using Clock = std::chrono::steady_clock;

TEST(UpdateFuzz, CraftedAndDamagedInputsEndInAResultOrARefusal) {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(test::source_root() / "tests" / "fuzz" / "corpus" /
                                                               "update_inputs"))
    seeds.push_back(test::read_file(entry.path()));
  ASSERT_GE(seeds.size(), 4u);
  test::TempDir dir;
  const auto scratch = dir / "scratch";
  for (const std::string& seed : seeds) fuzz::fuzz_update_input(seed, scratch);
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 2);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int done = 0;
  for (; Clock::now() < deadline && done < 3000; ++done) {
    std::string bytes = seeds[static_cast<std::size_t>(done) % seeds.size()];
    // The first byte chooses the kind of input; it is kept.
    std::uniform_int_distribution<std::size_t> offset(1, bytes.size() - 1);
    const std::size_t at = offset(random);
    switch (kind(random)) {
      case 0: bytes[at] = static_cast<char>(byte(random)); break;
      case 1: bytes.resize(at); break;
      default: bytes[at] = "0123456789./%"[byte(random) % 13]; break;
    }
    fuzz::fuzz_update_input(bytes, scratch);
  }
  EXPECT_GT(done, 10);
  std::printf("update inputs tried: %d\n", done);
}

}  // namespace
}  // namespace velto::update
