// Random inputs for the YAML reader: damaged copies of the seed files of the libFuzzer target, for a
// few seconds with the normal compiler (the target itself needs clang).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_yaml_body.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using Clock = std::chrono::steady_clock;

// Sorted because directory_iterator gives no fixed order; otherwise the same index could pick
// another seed file on another machine.
std::vector<std::string> seeds() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(test::source_root() / "tests/fuzz/corpus/yaml"))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) texts.push_back(test::read_file(file));
  return texts;
}

TEST(YamlFuzz, DamagedFilesEndInDataOrAYamlError) {
  const std::vector<std::string> corpus = seeds();
  // The corpus also serves as a divisor in the loop below, so an empty one has to stop the test
  // here.
  ASSERT_GE(corpus.size(), 5u);
  for (const std::string& seed : corpus) fuzz::fuzz_yaml(seed);

  // Pieces that make aliases, escapes, nesting and odd bytes likely.
  const std::vector<std::string> pieces = {"&a ", "*a", "&b ", "*b", "<<: ", "[", "]", "{", "}", ",", ": ", "- ",
                                           "? ", "\"", "'", "\\_", "\\N", "\\x85", "\\0", "\\u", "!!str ", "!x ",
                                           "|", ">", "#", "\n", "\n  ", "\t", std::string(1, '\0'), "\xA0", "\x85",
                                           "\xD0", "ключ", "~", "1.5", "0x1F", ".nan", "yes"};
  // The fixed seed makes one build try the same inputs in the same order on each run; only the
  // number reached in two seconds varies.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int done = 0;
  for (; Clock::now() < deadline && done < 20000; ++done) {
    std::string bytes = corpus[static_cast<std::size_t>(done) % corpus.size()];
    const int edits = 1 + kind(random);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      // One byte reaches only 255, so two are combined: at most 255 * 7919 + 255 = 2019600. The
      // remainder keeps the position below the size, as insert and erase throw past the end.
      const std::size_t at = static_cast<std::size_t>(byte(random) * 7919 + byte(random)) % bytes.size();
      switch (kind(random)) {
        case 0: bytes[at] = static_cast<char>(byte(random)); break;
        // Position 0 leaves the text empty; the loop condition then ends the edits before the next
        // remainder would divide by zero.
        case 1: bytes.resize(at); break;
        case 2: bytes.insert(at, pieces[piece(random)]); break;
        case 3: bytes.erase(at, 1 + byte(random) % 20); break;
        // Copies up to 30 bytes to another place, which can repeat keys and anchors.
        case 4: bytes.insert(at, bytes.substr(byte(random) % bytes.size(), 30)); break;
        default: bytes.insert(at, pieces[piece(random)] + pieces[piece(random)]); break;
      }
    }
    fuzz::fuzz_yaml(bytes);
  }
  // Fails if inputs became so slow that two seconds allow 100 or fewer.
  EXPECT_GT(done, 100);
  std::printf("YAML inputs tried: %d\n", done);
}

}  // namespace
}  // namespace velto
