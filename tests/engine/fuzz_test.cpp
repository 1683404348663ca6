// Random inputs for the expression language and the file reader: a deterministic driver that runs
// for a few seconds with the normal compiler (the libFuzzer targets in tests/fuzz need clang).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <random>
#include <string>

#include "engine/files/standin_document.h"
#include "support/engine_network.h"
#include "core/text/path_text.h"
#include "fuzz/fuzz_bodies.h"
#include "support/temp_dir.h"

namespace velto::engine {
namespace {

using Clock = std::chrono::steady_clock;

// Pieces that make near-valid expressions more likely than random bytes alone.
const std::vector<std::string> kPieces = {
    "ny", "na", "uhom", "sta", "sel", "ip", "iq", ".", "ip.uhom", "name", "i_zag", "tip", "(", ")", "((", "))",
    "&", "|", "!", "=", "!=", "<", ">", "<=", ">=", "~", "+", "-", "*", "/", "^", ",", ":", "if(", "if", "sum(",
    "max(node, pn, ", "val(", "abs(", "sqrt(", "str(", "num(", "cmplx(", "#dp", "#ib()", "#x", "1", "0.5", "1e3",
    "1e", ".5", "5.", "\"a\"", "\"", "“узел”", "”", "'", "\\", " ", "  ", "\t", "узел", "=1,5-10", "=", "\xff",
    "\xd0", "\xe2\x80", "nope", "2^3^4", "--", "&&", "0.100"};

// Joins up to 12 items, about one in ten of them a raw byte and the rest known pieces. About one
// text in ten also gets a run of opening brackets in front, from 0 to 360 in steps of 40, to reach
// deep nesting.
std::string random_expression(std::mt19937& random) {
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> coin(0, 9);
  std::string text;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    if (coin(random) == 0)
      text += static_cast<char>(byte(random));
    else
      text += kPieces[piece(random)];
  }
  if (coin(random) == 0) text = std::string(static_cast<std::size_t>(coin(random) * 40), '(') + text;
  return text;
}

// Results are not compared with anything: the test fails through a crash or an exception that
// escapes fuzz_expression. The seed fixes the sequence of texts, while the time limit decides how
// far along it a run gets.
TEST(Fuzz, ExpressionsNeverCrashOrHang) {
  auto ws = test::make_network();
  std::mt19937 random(20240611);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int done = 0;
  for (; Clock::now() < deadline && done < 200000; ++done) fuzz::fuzz_expression(*ws, random_expression(random));
  // Deep and long inputs end as errors, not as a stack overflow.
  fuzz::fuzz_expression(*ws, std::string(100000, '('));
  // A hundred thousand signs before a single 1, which nests operators without brackets.
  std::string minus(100000, '-');
  minus += '1';
  fuzz::fuzz_expression(*ws, minus);
  // This one is long rather than bracketed: 50,000 additions in a row, about 150,000 characters.
  std::string chain = "ny";
  for (int i = 0; i < 50000; ++i) chain += "+ny";
  fuzz::fuzz_expression(*ws, chain);
  // Shows that the loop did real work before the deadline; a very slow evaluation would fail here.
  EXPECT_GT(done, 100);
  std::printf("expressions tried: %d\n", done);
}

// Starts from a file the engine has just saved, so the damage is done to a complete document and
// gets further into the reader than random bytes would.
TEST(Fuzz, DamagedFilesAreRefusedNeverCrash) {
  velto::test::TempDir dir;
  auto ws = test::make_network();
  const auto path = dir / "seed.rg2";
  ws->save(text::path_text(path), test::template_path("rg2"));
  const std::string seed = velto::test::read_file(path);
  std::mt19937 random(42);
  // Needs a non-empty seed, because size() - 1 wraps round for an empty one.
  std::uniform_int_distribution<std::size_t> offset(0, seed.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 5);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int done = 0;
  for (; Clock::now() < deadline && done < 2000; ++done) {
    std::string bytes = seed;
    // Between 1 and 6 edits, each applied to the result of the one before.
    const int edits = 1 + kind(random);
    for (int e = 0; e < edits; ++e) {
      // Offsets are drawn for the full seed, but earlier edits may have shortened the text, so the
      // offset is brought back into its present length.
      const std::size_t at = offset(random) % bytes.size();
      switch (kind(random)) {
        case 0: bytes[at] = static_cast<char>(byte(random)); break;
        case 1: bytes.resize(at); break;
        // The literal holds 11 characters, and the remainder keeps the index off its terminating
        // zero. They are marks of structure and numbers, more likely to upset a parser than
        // arbitrary letters.
        case 2: bytes.insert(at, 1, "[]{},:\"0-e\\"[byte(random) % 11]); break;
        // Removes 1 to 30 bytes; erase stops at the end of the text when fewer are left.
        case 3: bytes.erase(at, 1 + byte(random) % 30); break;
        // Repeats a piece of up to 40 bytes at another place, which can produce duplicated keys or
        // sections.
        case 4: bytes.insert(at, bytes.substr(offset(random) % bytes.size(), 40)); break;
        default: bytes[at] = "0123456789"[byte(random) % 10]; break;
      }
      // A cut or removal can leave nothing, and the next edit would then take a remainder by zero.
      if (bytes.empty()) break;
    }
    fuzz::fuzz_file(bytes);
  }
  EXPECT_GT(done, 10);
  std::printf("damaged files tried: %d\n", done);
}

// One workspace takes all the files in turn, so a load that was refused must also leave it fit for
// the next one.
TEST(Fuzz, DamagedModelFilesLoadThroughTheWorkspaceOrAreRefused) {
  velto::test::TempDir dir;
  std::vector<std::string> seeds;
  for (const auto& entry :
       std::filesystem::directory_iterator(velto::test::source_root() / "tests" / "fuzz" / "corpus" / "model_file"))
    seeds.push_back(velto::test::read_file(entry.path()));
  // The loop below picks a seed by remainder of their number, which must not be zero.
  ASSERT_FALSE(seeds.empty());
  auto ws = test::make_network();
  const auto file = dir / "fuzz.rg2";
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 3);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  int done = 0;
  // The seeds go through undamaged first, whatever the time limit, so each is tried at least once.
  for (const std::string& seed : seeds) fuzz::fuzz_model_file(*ws, seed, file, test::template_path("rg2"));
  for (; Clock::now() < deadline && done < 2000; ++done) {
    std::string bytes = seeds[static_cast<std::size_t>(done) % seeds.size()];
    // Built anew for each copy because the seeds differ in length. As above, the seed must not be
    // empty.
    std::uniform_int_distribution<std::size_t> offset(0, bytes.size() - 1);
    const std::size_t at = offset(random);
    switch (kind(random)) {
      case 0: bytes[at] = static_cast<char>(byte(random)); break;
      case 1: bytes.resize(at); break;
      // Twelve characters here: the last two are a backslash and the letter n, not a line break.
      case 2: bytes.insert(at, 1, "[]{},:\"0-e\\n"[byte(random) % 12]); break;
      default: bytes[at] = "0123456789"[byte(random) % 10]; break;
    }
    fuzz::fuzz_model_file(*ws, bytes, file, test::template_path("rg2"));
  }
  EXPECT_GT(done, 10);
  std::printf("damaged model files tried: %d\n", done);
}

// The seeds of the side-file target, and damaged copies of them: crafted graphics and trajectories
// load, draw and describe, or end in the engine's own error, quickly.
TEST(Fuzz, CraftedSideFilesOfTheCorpusEndInAResultOrTheEnginesError) {
  const auto corpus = velto::test::source_root() / "tests" / "fuzz" / "corpus" / "standin_file";
  std::mt19937 random(7);
  int done = 0;
  const auto started = Clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string seed = velto::test::read_file(entry.path());
    fuzz::fuzz_file(seed);
    // Each seed file is expected to hold at least one byte, or the upper bound wraps round.
    std::uniform_int_distribution<std::size_t> offset(0, seed.size() - 1);
    for (int k = 0; k < 50; ++k, ++done) {
      std::string bytes = seed;
      // Overwrites one byte with a digit, e, a point or a minus. The length stays the same, and
      // the change often lands in a number, turning a size, count or coordinate into an extreme or
      // malformed one.
      bytes[offset(random)] = "0123456789e.-"[offset(random) % 13];
      fuzz::fuzz_file(bytes);
    }
  }
  EXPECT_GT(done, 0);
  // The loop has no deadline of its own, so the total time is checked afterwards: inputs that are
  // handled correctly but far too slowly fail here.
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace velto::engine
