/*
 * Splits panel titles into the text before a number or letter, the token itself and the text after
 * it. A title is stripped, cut at the first " / " into parent and own part, and each part is
 * matched against a bracketed pattern and then a plain one. Appendix and section titles share this
 * path and differ only in their grammar and parent member.
 */
#include "domain/explanatory_notes/core/title_config_string.h"

#include <algorithm>

#include "core/text/number_parse.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto {
namespace {

// The token patterns, bracketed and plain; group 1 is the text before, 2 the token, 3 the text after.
struct TitleGrammar {
  text::Regex bracketed;
  text::Regex plain;
};

// The lazy first group makes the earliest token win, and kDotAll lets titles span line breaks. The
// plain form needs a blank on both sides, so "Приложение В" alone, once stripped, has no letter.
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
  // Brackets take precedence even over an earlier plain number: "1 Режимы [2] зимы" gives letter
  // "2" and start_text "1 Режимы".
  auto match = grammar.bracketed.match(text);
  if (!match) match = grammar.plain.match(text);
  if (!match) {
    item.start_text = std::string(text);
    return item;
  }
  item.start_text = std::string(text::strip(match->group(1)));
  item.letter = std::string(match->group(2));
  // Without a dot, find gives npos and substr keeps the whole token: "В.1" gives "В", "3" stays
  // "3".
  item.letter_base = item.letter.substr(0, item.letter.find('.'));
  item.base_text = std::string(text::strip(match->group(3)));
  return item;
}

// The title with its parent (named before " / ") stored in `parent_member`.
template <class Title>
Title parse_title(std::string_view raw, const TitleGrammar& grammar,
                  std::optional<BaseTitleItem> Title::*parent_member) {
  const std::string_view text = text::strip(raw);
  // Only the first separator splits, so "А / Б / В" has the parent "А" and the own part "Б / В".
  const std::size_t at = text.find(" / ");
  Title title;
  if (at == std::string_view::npos) {
    static_cast<BaseTitleItem&>(title) = parse_single(text, grammar);
  } else {
    // The cast assigns just the base part of the title; the parent member is set separately below
    // and stays empty when no parent is named.
    static_cast<BaseTitleItem&>(title) = parse_single(text::strip(text.substr(at + 3)), grammar);
    title.*parent_member = parse_single(text::strip(text.substr(0, at)), grammar);
  }
  return title;
}

}  // namespace

std::string BaseTitleItem::get_full_text() const { return start_text + " " + letter + " " + base_text; }

TitleAppendix TitleAppendix::from_raw(std::string_view text) {
  return parse_title(text, appendix_grammar(), &TitleAppendix::base_title_appendix);
}

TitleSection TitleSection::from_raw(std::string_view text) {
  return parse_title(text, section_grammar(), &TitleSection::base_title_section);
}

SectionOfTitle section_of_title(std::string_view title, std::int64_t default_number) {
  const TitleSection parsed = TitleSection::from_raw(title);
  const std::string& letter = parsed.letter;
  // The emptiness test is needed because all_of is true for an empty range. A number such as "1.2"
  // fails on its dot, so that title takes the default number and keeps its whole text.
  const bool digits = !letter.empty() && std::all_of(letter.begin(), letter.end(), [](char c) { return c >= '0' && c <= '9'; });
  // For "[1] А / [3] Б" this gives 3 and "Б", dropping the parent; the fallback below keeps the
  // parent text too.
  if (const auto number = digits ? text::try_parse_int(letter) : std::nullopt) return {*number, parsed.base_text};
  return {default_number, std::string(text::strip(title))};
}

}  // namespace velto
