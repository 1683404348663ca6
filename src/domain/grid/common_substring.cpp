/*
 * Tries the pieces of the first text against all the others and keeps the longest accepted one.
 * Texts are decoded to code points first, so a piece cannot cut a Cyrillic letter in half.
 */
#include "domain/grid/common_substring.h"

#include "core/text/similarity.h"
#include "core/text/utf8.h"

namespace velto::grid {
namespace {

bool shared_by_all(const std::u32string& piece, const std::vector<std::u32string>& others) {
  for (const auto& other : others) {
    if (other.empty()) return false;
    // The plain search settles the common case; the ratio is computed only when it fails.
    if (other.find(piece) != std::u32string::npos) continue;
    if (text::partial_ratio(piece, other) != 100) return false;
  }
  return true;
}

}  // namespace

std::string find_longest_common_substring(const std::vector<std::string>& texts) {
  if (texts.empty()) return {};
  if (texts.size() == 1) return texts.front();
  const std::u32string first = text::decode_utf8(texts.front());
  std::vector<std::u32string> others;
  for (std::size_t i = 1; i < texts.size(); ++i) others.push_back(text::decode_utf8(texts[i]));
  std::u32string best;
  for (std::size_t start = 0; start < first.size(); ++start) {
    // A longer piece can only count when it is longer than the best so far.
    for (std::size_t length = best.size() + 1; start + length <= first.size(); ++length) {
      const std::u32string piece = first.substr(start, length);
      // For "абв" and "гбв", "б" is kept first and then "бв". Later starts try only longer pieces,
      // so the leftmost wins a tie.
      if (shared_by_all(piece, others)) best = piece;
    }
  }
  return text::encode_utf8(best);
}

}  // namespace velto::grid
