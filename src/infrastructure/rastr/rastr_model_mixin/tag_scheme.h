#pragma once
// Scheme tags of a model-file name: "D {element}" names the element switched off by the disturbance,
// "R {element}" the element under repair and "R2 {element}" the second one (Latin letters, each
// keyword followed by one blank). They are hidden from the standard name and the tag columns; the
// contingency engine starts from the combination they name when its scheme type agrees.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vocabulary/constants/calc_fields.h"
#include "infrastructure/config/data_energy/type_srs.h"

namespace velto {

class TagScheme {
 public:
  static constexpr std::string_view KEY_WORD_DISABLE = "D ";
  static constexpr std::string_view KEY_WORD_REPAIR = "R ";
  static constexpr std::string_view KEY_WORD_REPAIR2 = "R2 ";
  // The order of the search.
  static constexpr std::array<std::string_view, 3> ALL_KEY_WORDS{KEY_WORD_DISABLE, KEY_WORD_REPAIR2, KEY_WORD_REPAIR};
  static constexpr bool HIDE_TAGS = true;

  TagScheme() = default;
  // Reads the scheme tags of `tags`; each tag that holds one is added to `hidden_tags` (once).
  // ValueError "Ошибка в тегах: [{key_word}] используется более одного раза в {values}" for a keyword
  // met twice, "Ошибка в тегах: [R2 ] используется при наличии [R ]" for "R2 " without "R ".
  TagScheme(const std::vector<std::string>& tags, std::vector<std::string>& hidden_tags);

  // Keyword to element text (a short key or an element name), in the order found.
  const std::vector<std::pair<std::string, std::string>>& elements() const { return elements_; }
  std::size_t size() const { return elements_.size(); }
  explicit operator bool() const { return !elements_.empty(); }

  // The element of each keyword with its role in the combination, in the order found.
  std::vector<std::pair<KeyNameElementComb, std::string>> get_elements_comb() const;
  // НР without scheme tags; О or Р for one; РР (with "R2 ") or РО for two; РРО for three. Worked out
  // on first use and kept.
  TypeSRS type_srs() const;
  // The keywords found as a list text: "['D ', 'R ']".
  std::string to_string() const;

 private:
  bool has_key_word(std::string_view key_word) const;

  std::vector<std::pair<std::string, std::string>> elements_;
  mutable std::optional<TypeSRS> type_srs_;
};

}  // namespace velto
