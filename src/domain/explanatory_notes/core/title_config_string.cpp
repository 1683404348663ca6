#include "domain/explanatory_notes/core/title_config_string.h"

#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto {
namespace {

// The token patterns, bracketed and plain; group 1 is the text before, 2 the token, 3 the text after.
struct TitleGrammar {
  text::Regex bracketed;
  text::Regex plain;
};

const TitleGrammar& appendix_grammar() {
  static const TitleGrammar grammar{
      text::Regex(R"(^(.*?)\[([А-ЯA-Z](?:\.\d+)?)\](.*)$)", text::kDotAll),
      text::Regex(R"(^(.*?)\s([А-ЯA-Z](?:\.\d+)?)\s(.*)$)", text::kDotAll),
  };
  return grammar;
}

const TitleGrammar& section_grammar() {
  static const TitleGrammar grammar{
      text::Regex(R"(^(.*?)\[(\d+(?:\.\d+)*)\](.*)$)", text::kDotAll),
      text::Regex(R"(^(.*?)(\d+(?:\.\d+)*)\s+(.*)$)", text::kDotAll),
  };
  return grammar;
}

BaseTitleItem parse_single(std::string_view text, const TitleGrammar& grammar) {
  BaseTitleItem item;
  item.parent_text = std::string(text);
  auto match = grammar.bracketed.match(text);
  if (!match) match = grammar.plain.match(text);
  if (!match) {
    item.start_text = std::string(text);
    return item;
  }
  item.start_text = std::string(text::strip(match->group(1)));
  item.letter = std::string(match->group(2));
  item.letter_base = item.letter.substr(0, item.letter.find('.'));
  item.base_text = std::string(text::strip(match->group(3)));
  return item;
}

// The parsed title and, when it names one before " / ", its parent.
std::pair<BaseTitleItem, std::optional<BaseTitleItem>> parse_with_parent(std::string_view raw,
                                                                         const TitleGrammar& grammar) {
  const std::string_view text = text::strip(raw);
  const std::size_t at = text.find(" / ");
  if (at == std::string_view::npos) return {parse_single(text, grammar), std::nullopt};
  return {parse_single(text::strip(text.substr(at + 3)), grammar),
          parse_single(text::strip(text.substr(0, at)), grammar)};
}

}  // namespace

std::string BaseTitleItem::get_full_text() const { return start_text + " " + letter + " " + base_text; }

TitleAppendix TitleAppendix::from_raw(std::string_view text) {
  auto [item, parent] = parse_with_parent(text, appendix_grammar());
  TitleAppendix title;
  static_cast<BaseTitleItem&>(title) = std::move(item);
  title.base_title_appendix = std::move(parent);
  return title;
}

TitleSection TitleSection::from_raw(std::string_view text) {
  auto [item, parent] = parse_with_parent(text, section_grammar());
  TitleSection title;
  static_cast<BaseTitleItem&>(title) = std::move(item);
  title.base_title_section = std::move(parent);
  return title;
}

}  // namespace velto
