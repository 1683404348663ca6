#pragma once
// Words that classify a regime-model file by its name: load level, season, keywords searched for in
// names, and the parts into which a name is parsed.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "core/enum/enum.h"

namespace velto {

VELTO_ENUM(MaxMinRM,
           (MAXIMUM, "максимум"),
           (MINIMUM, "минимум"));

VELTO_ENUM(SeasonRM,
           (WINTER, "зимний"),
           (SUMMER, "летний"),
           (FLOOD, "паводок"));

// A short tuple of keywords.
class Keywords {
 public:
  constexpr Keywords(std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) words_[size_++] = word;
  }
  constexpr const std::string_view* begin() const { return words_.data(); }
  constexpr const std::string_view* end() const { return words_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr std::string_view operator[](std::size_t i) const { return words_[i]; }

 private:
  std::array<std::string_view, 2> words_{};
  std::size_t size_ = 0;
};

// Keywords searched for in a model-file name, in this order inside each tuple. In "tэкст" and "tср" the
// first letter is the Latin t: a Cyrillic т does not match names that follow the convention.
VELTO_RECORD_ENUM(CheckNameRM, Keywords,
                  (WINTER, "zim", "зим"),
                  (SUMMER, "let", "лет"),
                  (FLOOD, "пав", "pav"),
                  (MAX, "max", "макс"),
                  (MIN, "min", "мин"),
                  (EXTREME, "tэкст", "ПЭВТ"),
                  (WINTER_MIDDLE, "tср"),
                  (SUMMER_MIDDLE, "tср"));

// CheckNameRM.check_in_name: whether any keyword, lower-cased, occurs in the lower-cased name.
bool check_in_name(std::string_view name, const Keywords& keywords);

// The parts into which a model-file name is parsed; also their names in model-name conditions and formula
// references.
VELTO_ENUM(KeyNameRM,
           (YEARS, "years"),
           (SEASON, "season"),
           (MAX_MIN, "max_min"),
           (TAGS, "tags"));

// KeyNameRM.check_availability_in_str: whether any of the four values occurs in the text (case-sensitive).
bool check_availability_in_str(std::string_view text);

}  // namespace velto
