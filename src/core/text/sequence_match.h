#pragma once
// The Ratcliff-Obershelp similarity of two texts on Unicode code points: twice the number of
// characters in matching blocks (the longest common block first, then the same on either side of
// it) divided by the total length. Used to suggest the closest of a set of known words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::text {

// From 0 to 1; two empty texts give 1. The longest block is taken at its first place in `a`.
double sequence_ratio(std::u32string_view a, std::u32string_view b);
double sequence_ratio(std::string_view a, std::string_view b);

// The candidate with the best ratio against the word when it reaches `cutoff`; among equal ratios
// the candidate that sorts last by code points.
std::optional<std::string> closest_match(std::string_view word, const std::vector<std::string>& candidates,
                                         double cutoff = 0.6);

}  // namespace velto::text
