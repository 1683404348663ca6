/*
 * Scores two texts by repeatedly taking their longest common block and then working on what lies
 * left and right of it. sequence_ratio() indexes the positions of each character of b, matched()
 * adds up the block lengths, and closest_match() keeps the best-scoring candidate.
 */
#include "core/text/sequence_match.h"

#include <tuple>
#include <unordered_map>

#include "core/text/utf8.h"

namespace velto::text {
namespace {

// Characters in matching blocks of a[alo, ahi) and b[blo, bhi); b is seen through b2j.
std::size_t matched(std::u32string_view a,
                    const std::unordered_map<char32_t, std::vector<std::size_t>>& b2j, std::size_t alo,
                    std::size_t ahi, std::size_t blo, std::size_t bhi) {
  std::size_t total = 0;
  // A stack of pending ranges replaces recursion; their order does not matter, as only the sum is
  // kept.
  std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>> queue{{alo, ahi, blo, bhi}};
  while (!queue.empty()) {
    const auto [lo_a, hi_a, lo_b, hi_b] = queue.back();
    queue.pop_back();
    std::size_t best_i = lo_a, best_j = lo_b, best = 0;
    std::unordered_map<std::size_t, std::size_t> run;  // j to the length of the block ending there
    for (std::size_t i = lo_a; i < hi_a; ++i) {
      std::unordered_map<std::size_t, std::size_t> next;
      const auto found = b2j.find(a[i]);
      if (found != b2j.end()) {
        for (const std::size_t j : found->second) {
          // Positions were indexed in ascending order, so those before the range are skipped and
          // the first one past it ends the scan.
          if (j < lo_b) continue;
          if (j >= hi_b) break;
          const auto prev = j > 0 ? run.find(j - 1) : run.end();
          // Extends the block that ended one character earlier in both texts, or starts a new one
          // of length 1.
          const std::size_t k = (prev != run.end() ? prev->second : 0) + 1;
          next[j] = k;
          // Strictly greater, so the first of equally long blocks stays.
          if (k > best) {
            best_i = i + 1 - k;
            best_j = j + 1 - k;
            best = k;
          }
        }
      }
      run = std::move(next);
    }
    if (best == 0) continue;
    total += best;
    if (lo_a < best_i && lo_b < best_j) queue.emplace_back(lo_a, best_i, lo_b, best_j);
    if (best_i + best < hi_a && best_j + best < hi_b) queue.emplace_back(best_i + best, hi_a, best_j + best, hi_b);
  }
  return total;
}

}  // namespace

double sequence_ratio(std::u32string_view a, std::u32string_view b) {
  if (a.empty() && b.empty()) return 1.0;
  std::unordered_map<char32_t, std::vector<std::size_t>> b2j;
  for (std::size_t j = 0; j < b.size(); ++j) b2j[b[j]].push_back(j);
  const std::size_t m = matched(a, b2j, 0, a.size(), 0, b.size());
  // "abcd" and "bcde" share "bcd": 2 * 3 / 8 = 0.75.
  return 2.0 * static_cast<double>(m) / static_cast<double>(a.size() + b.size());
}

double sequence_ratio(std::string_view a, std::string_view b) { return sequence_ratio(code_points(a), code_points(b)); }

std::optional<std::string> closest_match(std::string_view word, const std::vector<std::string>& candidates,
                                         double cutoff) {
  const std::u32string target = code_points(word);
  std::optional<std::string> best;
  double best_ratio = -1;
  for (const std::string& candidate : candidates) {
    // The word is always the second argument, since ties between blocks can make the ratio depend
    // on the order.
    const double r = sequence_ratio(code_points(candidate), target);
    if (r < cutoff) continue;
    // *best is set whenever the ratios are equal, because best_ratio starts at -1 and no ratio is
    // negative. Comparing UTF-8 bytes gives code point order.
    if (r > best_ratio || (r == best_ratio && candidate > *best)) {
      best_ratio = r;
      best = candidate;
    }
  }
  return best;
}

}  // namespace velto::text
