/*
 * Picks scheme keywords out of the tags of a name and classifies the combination they form. The
 * constructor does all the checking, so the later methods can rely on each keyword occurring at
 * most once and on "R2 " coming with "R ". That is why type_srs can decide mostly by the number of
 * elements.
 */
#include "infrastructure/rastr/rastr_model_mixin/tag_scheme.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/text/repr.h"
#include "core/text/strings.h"

namespace velto {
namespace {

KeyNameElementComb role_of(std::string_view key_word) {
  if (key_word == TagScheme::KEY_WORD_DISABLE) return KeyNameElementComb::DISABLE;
  if (key_word == TagScheme::KEY_WORD_REPAIR2) return KeyNameElementComb::REPAIR2;
  return KeyNameElementComb::REPAIR;
}

}  // namespace

bool TagScheme::has_key_word(std::string_view key_word) const {
  return std::any_of(elements_.begin(), elements_.end(), [&](const auto& entry) { return entry.first == key_word; });
}

TagScheme::TagScheme(const std::vector<std::string>& tags, std::vector<std::string>& hidden_tags) {
  for (const std::string& tag : tags) {
    for (std::string_view key_word : ALL_KEY_WORDS) {
      // The keyword may stand anywhere in the tag, and one tag can supply several. "R2 " does not
      // contain "R ", so a second repair is not also taken for a first.
      if (tag.find(key_word) == std::string::npos) continue;
      if (has_key_word(key_word))
        throw ValueError("Ошибка в тегах: [" + std::string(key_word) + "] используется более одного раза в " +
                         text::list_text(tags));
      elements_.emplace_back(key_word, std::string(text::strip(text::replace(tag, key_word, ""), " ")));
      if (std::find(hidden_tags.begin(), hidden_tags.end(), tag) == hidden_tags.end()) hidden_tags.push_back(tag);
    }
  }
  // Checked after the loop because the "R " tag may come later in the list than the "R2 " one.
  if (has_key_word(KEY_WORD_REPAIR2) && !has_key_word(KEY_WORD_REPAIR))
    throw ValueError("Ошибка в тегах: [" + std::string(KEY_WORD_REPAIR2) + "] используется при наличии [" +
                     std::string(KEY_WORD_REPAIR) + "]");
}

std::vector<std::pair<KeyNameElementComb, std::string>> TagScheme::get_elements_comb() const {
  std::vector<std::pair<KeyNameElementComb, std::string>> out;
  out.reserve(elements_.size());
  for (const auto& [key_word, element] : elements_) out.emplace_back(role_of(key_word), element);
  return out;
}

TypeSRS TagScheme::type_srs() const {
  // The kept result stays valid because the elements are filled only during construction.
  if (type_srs_) return *type_srs_;
  TypeSRS type = TypeSRS::NORMAL_SCHEME;
  switch (elements_.size()) {
    case 0: type = TypeSRS::NORMAL_SCHEME; break;
    case 1: type = has_key_word(KEY_WORD_DISABLE) ? TypeSRS::DISABLE : TypeSRS::REPAIR; break;
    // Since "R2 " requires "R ", two elements are either both repairs or "D " with "R ".
    case 2: type = has_key_word(KEY_WORD_REPAIR2) ? TypeSRS::DOUBLE_REPAIR : TypeSRS::REPAIR_DISABLE; break;
    default: type = TypeSRS::DOUBLE_REPAIR_DISABLE; break;
  }
  type_srs_ = type;
  return type;
}

std::string TagScheme::to_string() const {
  std::vector<std::string> key_words;
  for (const auto& entry : elements_) key_words.push_back(entry.first);
  return text::list_text(key_words);
}

}  // namespace velto
