#pragma once
// Similarity scores of two texts from 0 to 100, as the RapidFuzz library defines them, computed on
// Unicode code points so that Cyrillic names score like Latin ones. Pre-processing is a separate step:
// each caller applies default_process or not. UTF-8 overloads read malformed bytes as U+FFFD.
//
//   ratio            normalised Indel similarity × 100: (1 − (insertions + deletions) / (len1 + len2)) × 100;
//                    two empty texts score 100.
//   partial_ratio    the best ratio of the shorter text against any window of the longer one (windows
//                    that run off either end included); for texts of equal length both ways round.
//   token_set_ratio  word sets compared: 100 when the words of one are all among those of the other,
//                    else the best ratio of the common words with either side's remaining words; 0 when
//                    either text has no words.
//
//   ratio(U"this is a test", U"this is a test!")                      ≈ 96.55
//   token_set_ratio("fuzzy was a bear", "fuzzy fuzzy was a bear")     == 100

#include <string>
#include <string_view>

namespace velto::text {

// Every code point that is not a letter or digit becomes a blank, letters and digits are lower-cased
// (simple per-character mapping), blanks at both ends are dropped.
std::u32string default_process(std::u32string_view text);
std::string default_process(std::string_view text);

double ratio(std::u32string_view s1, std::u32string_view s2);
double ratio(std::string_view s1, std::string_view s2);

double partial_ratio(std::u32string_view s1, std::u32string_view s2);
double partial_ratio(std::string_view s1, std::string_view s2);

double token_set_ratio(std::u32string_view s1, std::u32string_view s2);
double token_set_ratio(std::string_view s1, std::string_view s2);

}  // namespace velto::text
