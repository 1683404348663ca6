#pragma once
// Titles typed into panels for note sections ("[3] Результаты расчетов ...") and appendices
// ("Приложение В Результаты ..."): the text before the number or letter, the number or letter, and the
// text after it. A title may name its parent title before " / ". Parsing never fails: a title without
// a number or letter has an empty `letter`, and each caller decides what that means.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto {

struct BaseTitleItem {
  std::string parent_text;  // the text parsed (for a title with a parent: the part after " / ")
  std::string letter_base;  // `letter` up to its first "."
  std::string letter;       // "3", "1.2", "В", "В.1"; empty when none was found
  std::string start_text;   // before the number or letter, outer blanks removed
  std::string base_text;    // after it, outer blanks removed

  // start_text, a blank, letter, a blank and base_text (empty parts keep their blanks).
  std::string get_full_text() const;
};

// An appendix title: the letter is one capital letter, Cyrillic А to Я (not Ё) or Latin A to Z,
// optionally with "." and digits; in brackets anywhere, or else between blanks.
struct TitleAppendix : BaseTitleItem {
  std::optional<BaseTitleItem> base_title_appendix;

  static TitleAppendix from_raw(std::string_view text);
};

// A section title: the number is digits with optional groups of "." and digits; in brackets anywhere,
// or else the first one followed by a blank.
struct TitleSection : BaseTitleItem {
  std::optional<BaseTitleItem> base_title_section;

  static TitleSection from_raw(std::string_view text);
};

// The number and text of a note section from its panel title: a number of digits only gives the text
// after it; otherwise the default number and the whole title without outer blanks.
struct SectionOfTitle {
  std::int64_t number = 0;
  std::string text;
};
SectionOfTitle section_of_title(std::string_view title, std::int64_t default_number = 4);

}  // namespace velto
