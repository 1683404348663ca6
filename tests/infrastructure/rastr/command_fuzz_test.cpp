// Random command texts: near-valid pieces of the command language, run through the parsers and on
// a loaded sample model. Every input ends in a result or in one of the program's own errors.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "command_fixture.h"
#include "fuzz/fuzz_command_bodies.h"

namespace velto::rastr {
namespace {

const std::vector<std::string> kPieces = {
    "изменить", "удалить", "удалить*", "дублировать", "добавить", "изменить ключ", "print", "расчет", "дтн",
    "снять отметку", "схн", "настройки", "выход", "скрм", "[", "]", "{", "}", "*", "#", ":", ";", "=", ",", ".",
    "/", "(", ")", " ", "\n", "\r", "1", "5", "15,20", "g=4", "node", "vetv", "na=1", "pn", "qn", "sta", "name",
    "index", "rgm", "season: зим", "tags:", "years: 2026", "&", "|", "^", "not", "==", "<", ">=", "=<", "-", "+",
    "'", "\"", "True", "False", "1e5", "99999999999999999999", "\xff", "\xd0", "ы", "sechen.ns=1", "psech", "tip"};

std::string random_text(std::mt19937& random) {
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::string text;
  const int n = length(random);
  for (int i = 0; i < n; ++i) text += kPieces[piece(random)];
  return text;
}

class CommandFuzz : public test::SampleModel {};

TEST_F(CommandFuzz, RandomTextsNeverCrash) {
  std::mt19937 random(20261216);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int done = 0;
  for (; std::chrono::steady_clock::now() < deadline && done < 3000; ++done) {
    const std::string text = random_text(random);
    fuzz::fuzz_command_parsers(text);
    // Repeat loops and regime settings are left out of the model runs to keep each run short.
    if (text.find('*') == std::string::npos && text.find("настройки") == std::string::npos)
      fuzz::fuzz_command_text(rm(), text);
  }
  fuzz::fuzz_command_parsers(std::string(100000, '['));
  fuzz::fuzz_command_parsers("{" + std::string(100000, '(') + "}");
  ManagerPrintParameters::clear();
  EXPECT_GT(done, 100);
}

}  // namespace
}  // namespace velto::rastr
