/*
 * Renders a cell value the way a number format code asks, with Russian names and separators.
 * formatted_text branches on the value's type; split_sections cuts the code at its semicolons,
 * formatted_number picks a section by sign, and parse_section turns a section into tokens and
 * flags. The tokens are then walked by date_text, numeric_section_text or text_section_text, and
 * number runs go on through parse_pattern to fixed_text or scientific_text. Numbers travel through
 * these as magnitudes, and the sign is added at the end. Sections are views into the caller's
 * format code; tokens own their text.
 */
#include "core/xlsx/formatted_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/text/number_text.h"
#include "core/text/utf8.h"

namespace velto::xlsx {
namespace {

// The no-break space takes two bytes in UTF-8, so separators are strings, and code that strips the
// decimal point removes its size rather than one character.
constexpr std::string_view kDecimalPoint = ",";
constexpr std::string_view kThousandsSeparator = "\u00A0";

struct Token {
  enum class Kind { literal, number, general, date, text };
  Kind kind;
  std::string code;  // the literal's text, the placeholder run ("#,##0.00"), the date code ("yyyy", "[h]")
};

struct Section {
  std::vector<Token> tokens;
  bool percent = false;
  bool has_date = false;
  bool has_text = false;
  bool has_number = false;
  bool has_general = false;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// at must not exceed text.size(), or the unsigned difference wraps. Case is folded for ASCII
// letters only.
bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[at + i]) != lower(prefix[i])) return false;
  return true;
}

// Bytes of the character at `at`.
std::size_t character_bytes(std::string_view text, std::size_t at) {
  std::size_t next = at;
  text::next_code_point(text, next);
  return next - at;
}

// Semicolons inside quotes or brackets, or after an escaping character, do not separate: 0.0;"a;b"
// has two sections. The result has at least one section, even for an empty code, and callers index
// the first without a check. A trailing semicolon gives an empty last section.
std::vector<std::string_view> split_sections(std::string_view code) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      i = end == std::string_view::npos ? code.size() : end;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      i = end == std::string_view::npos ? code.size() : end;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Skipping one byte is enough even before a multi-byte character, since its remaining bytes
      // cannot equal an ASCII delimiter.
      ++i;
    } else if (c == ';') {
      sections.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(code.substr(std::min(start, code.size())));
  return sections;
}

bool is_placeholder(char c) { return c == '0' || c == '#' || c == '?'; }
bool is_date_letter(char c) {
  c = lower(c);
  return c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's';
}

// A run of digit placeholders with its point, commas and exponent: "#,##0.00", "0.00E+00", ".0".
std::size_t number_run_end(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    const char c = s[i];
    if (is_placeholder(c) || c == '.' || c == ',') {
      ++i;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// Quotes, escapes and brackets are consumed whole, so letters within them are not taken for codes
// one by one, and the last branch takes whatever is left as literal text.
Section parse_section(std::string_view s) {
  Section section;
  auto literal = [&](std::string_view text) {
    if (!section.tokens.empty() && section.tokens.back().kind == Token::Kind::literal)
      section.tokens.back().code += text;
    else
      section.tokens.push_back({Token::Kind::literal, std::string(text)});
  };
  auto date = [&](std::string code) {
    section.has_date = true;
    section.tokens.push_back({Token::Kind::date, std::move(code)});
  };
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"') {
      const std::size_t end = std::min(s.find('"', i + 1), s.size());
      literal(s.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      // A backslash shows the next character, an underscore stands for its width and becomes one
      // space, and an asterisk drops it, as plain text has no column to fill. Length 0 covers an
      // escape at the very end.
      const std::size_t length = i + 1 < s.size() ? character_bytes(s, i + 1) : 0;
      if (c == '\\') literal(s.substr(i + 1, length));
      if (c == '_') literal(" ");
      i += 1 + length;
    } else if (c == '[') {
      const std::size_t end = std::min(s.find(']', i + 1), s.size());
      const std::string_view inside = s.substr(i + 1, end - i - 1);
      if (!inside.empty() && inside.front() == '$') {
        // The currency text runs from after the $ to the hyphen before the locale: [$€-407] gives
        // €, and [$-419] an empty literal.
        literal(inside.substr(1, inside.find('-') == std::string_view::npos ? inside.size() - 1 : inside.find('-') - 1));
      } else if (!inside.empty() && (lower(inside.front()) == 'h' || lower(inside.front()) == 'm' ||
                                     lower(inside.front()) == 's')) {
        // Elapsed time is kept as one letter in brackets, so [hh] and [h] yield the same code.
        date("[" + std::string(1, lower(inside.front())) + "]");
      }
      i = end + 1;
    } else if (starts_with_nocase(s, i, "general")) {
      section.has_general = true;
      section.tokens.push_back({Token::Kind::general, {}});
      i += 7;
    } else if (is_placeholder(c) || (c == '.' && i + 1 < s.size() && is_placeholder(s[i + 1]))) {
      // In ss.000 the digits are a fraction of the second. Stored as a date code they leave
      // has_number unset, which formatted_number needs to treat the section as a date.
      const bool after_seconds = c == '.' && !section.tokens.empty() &&
                                 section.tokens.back().kind == Token::Kind::date &&
                                 section.tokens.back().code.front() == 's';
      const std::size_t end = number_run_end(s, i);
      if (after_seconds) {
        date(std::string(s.substr(i, end - i)));
      } else {
        section.has_number = true;
        section.tokens.push_back({Token::Kind::number, std::string(s.substr(i, end - i))});
      }
      i = end;
    } else if (starts_with_nocase(s, i, "am/pm") || starts_with_nocase(s, i, "a/p")) {
      // Taken whole, since the m inside would otherwise be read as a month or minute code.
      const std::size_t length = starts_with_nocase(s, i, "am/pm") ? 5 : 3;
      date(length == 5 ? "am/pm" : "a/p");
      i += length;
    } else if (is_date_letter(c)) {
      std::size_t end = i;
      while (end < s.size() && lower(s[end]) == lower(c)) ++end;
      date(std::string(end - i, lower(c)));
      i = end;
    } else if (c == '@') {
      section.has_text = true;
      section.tokens.push_back({Token::Kind::text, {}});
      ++i;
    } else {
      // The percent sign both scales the value and stays in the text where the code puts it.
      if (c == '%') section.percent = true;
      const std::size_t length = character_bytes(s, i);
      literal(s.substr(i, length));
      i += length;
    }
  }
  return section;
}

// Integer and fraction digits of |value| rounded half away from zero at `decimals` places, on the 15
// significant digits a spreadsheet keeps (so 2.675 rounds to 2.68 as the sheet shows it). An integer
// part of zero comes back empty.
std::pair<std::string, std::string> rounded_digits(double value, int decimals) {
  std::array<char, 40> buffer{};
  // Fifteen digits, one before the point and fourteen after. The value must be finite, because the
  // exponent is found by searching for the e. 2.675 gives digits 267500000000000 and point 1; with
  // two decimals keep is 3, the next digit is 5, and 267 becomes 268, returned as 2 and 68.
  std::snprintf(buffer.data(), buffer.size(), "%.14e", std::fabs(value));
  std::string digits(1, buffer[0]);
  digits.append(buffer.data() + 2, 14);
  int point = std::atoi(std::strchr(buffer.data(), 'e') + 1) + 1;
  // Small values get leading zeros: 0.00123 has point -2, so two zeros go in front and point
  // becomes 0.
  if (point < 0) {
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  const auto keep = static_cast<std::size_t>(point + decimals);
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  const bool round_up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (round_up) {
    // The carry moves left over nines. 9.99 at one decimal keeps 99, turns it into 00, then needs
    // a new leading 1 and a point one further right: 10 and 0.
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(0, "1");
      ++point;
    }
  }
  std::string integer = digits.substr(0, static_cast<std::size_t>(point));
  // A zero integer part is left empty so that # shows nothing there; fixed_text pads it back for
  // 0.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  return {integer, digits.substr(static_cast<std::size_t>(point))};
}

std::string grouped(const std::string& integer) {
  std::string out;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out += kThousandsSeparator;
    out += integer[i];
  }
  return out;
}

// #,##0.00 parses to integer_places 4, integer_min 1, group and point set, and both fraction
// counts 2.
struct NumberPattern {
  int integer_min = 0;
  int integer_places = 0;
  bool group = false;
  int scale = 0;  // thousands divided off by trailing commas
  bool point = false;
  int fraction_min = 0;
  int fraction_max = 0;
  bool exponent = false;
  bool exponent_plus = false;
  int exponent_digits = 0;
};

NumberPattern parse_pattern(std::string_view run) {
  NumberPattern pattern;
  std::size_t mantissa_end = run.size();
  for (std::size_t i = 0; i + 1 < run.size(); ++i)
    if ((run[i] == 'E' || run[i] == 'e') && (run[i + 1] == '+' || run[i + 1] == '-')) {
      pattern.exponent = true;
      pattern.exponent_plus = run[i + 1] == '+';
      for (std::size_t j = i + 2; j < run.size(); ++j) pattern.exponent_digits += is_placeholder(run[j]) ? 1 : 0;
      mantissa_end = i;
      break;
    }
  const std::string_view mantissa = run.substr(0, mantissa_end);
  const std::size_t point = mantissa.find('.');
  pattern.point = point != std::string_view::npos;
  const std::string_view integer = mantissa.substr(0, point);
  std::optional<int> first_required;  // places from the first '0' on are always shown
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (is_placeholder(integer[i])) {
      // Only # is optional; ? counts as required like 0. In #,##0 the first required place is
      // index 3 of 4, so at least one digit is shown.
      if (integer[i] != '#' && !first_required) first_required = pattern.integer_places;
      ++pattern.integer_places;
    } else if (integer[i] == ',') {
      // A comma with a placeholder still to come asks for grouping; one after the last integer
      // placeholder divides by a thousand, so 0,, shows millions.
      const bool placeholder_follows = integer.find_first_of("0#?", i) != std::string_view::npos;
      if (placeholder_follows)
        pattern.group = true;
      else
        ++pattern.scale;
    }
  }
  if (first_required) pattern.integer_min = pattern.integer_places - *first_required;
  if (pattern.point)
    for (char c : mantissa.substr(point + 1))
      if (is_placeholder(c)) {
        ++pattern.fraction_max;
        // The last placeholder other than # sets the minimum, so 0.0# shows one or two decimals.
        if (c != '#') pattern.fraction_min = pattern.fraction_max;
      }
  return pattern;
}

std::string fixed_text(double magnitude, const NumberPattern& pattern) {
  // Rounds to the most decimals allowed, then drops zeros down to fraction_min: 0.5 under 0.0#
  // goes from 50 to 5, the empty integer part is padded to 0, and the result is 0,5.
  auto [integer, fraction] = rounded_digits(magnitude, pattern.fraction_max);
  while (static_cast<int>(fraction.size()) > pattern.fraction_min && fraction.back() == '0') fraction.pop_back();
  if (static_cast<int>(integer.size()) < pattern.integer_min)
    integer.insert(0, static_cast<std::size_t>(pattern.integer_min) - integer.size(), '0');
  std::string out = pattern.group ? grouped(integer) : integer;
  // The point stays even when no decimals are left, so 5 under 0.## ends in a comma; general_text
  // strips it.
  if (pattern.point) out += std::string(kDecimalPoint) + fraction;
  return out;
}

std::string exponent_text(int exponent, bool plus, int digits) {
  std::string number = std::to_string(std::abs(exponent));
  if (static_cast<int>(number.size()) < digits) number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
  return "E" + std::string(exponent < 0 ? "-" : (plus ? "+" : "")) + number;
}

std::string scientific_text(double magnitude, const NumberPattern& pattern) {
  const int places = std::max(pattern.integer_places, 1);
  // Zero has no logarithm, so its exponent is 0. 12345 under 0.00E+00 has exponent 4 and mantissa
  // 1.2345, giving 1,23E+04.
  int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) - (places - 1);
  NumberPattern mantissa = pattern;
  mantissa.group = false;
  mantissa.integer_min = std::max(pattern.integer_min, 1);
  std::string text = fixed_text(magnitude / std::pow(10.0, exponent), mantissa);
  // Rounding can add a digit: 9.999 under 0.00E+00 rounds to 10.00, so the exponent goes up by one
  // and the text becomes 1,00E+01.
  if (magnitude != 0 && rounded_digits(magnitude / std::pow(10.0, exponent), pattern.fraction_max).first.size() >
                            static_cast<std::size_t>(places)) {
    ++exponent;
    text = fixed_text(magnitude / std::pow(10.0, exponent), mantissa);
  }
  return text + exponent_text(exponent, pattern.exponent_plus, pattern.exponent_digits);
}

std::string number_text(double magnitude, std::string_view run) {
  const NumberPattern pattern = parse_pattern(run);
  // Scaling precedes rounding: 12345 under 0, is 12.345 and shows 12.
  const double scaled = magnitude / std::pow(1000.0, pattern.scale);
  return pattern.exponent ? scientific_text(scaled, pattern) : fixed_text(scaled, pattern);
}

// What the General format shows in a cell of ordinary width: up to ten significant digits, scientific
// for the very large and the very small.
std::string general_text(double value) {
  if (!std::isfinite(value)) return text::float_repr(value);
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  std::string out;
  if (magnitude >= 1e11 || magnitude < 1e-9) {
    NumberPattern pattern;
    pattern.integer_min = pattern.integer_places = 1;
    pattern.point = true;
    pattern.fraction_max = 5;
    pattern.exponent = pattern.exponent_plus = true;
    pattern.exponent_digits = 2;
    out = scientific_text(magnitude, pattern);
    const std::size_t e = out.find('E');
    std::string mantissa = out.substr(0, e);
    while (mantissa.back() == '0') mantissa.pop_back();
    // 1e11 comes back with a bare decimal point before the E; removing it gives 1E+11.
    if (mantissa.ends_with(kDecimalPoint)) mantissa.resize(mantissa.size() - kDecimalPoint.size());
    out = mantissa + out.substr(e);
  } else {
    const int integer_digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    NumberPattern pattern;
    pattern.integer_min = 1;
    pattern.point = true;
    // Ten digits are shared between both parts: 1234.56789012 has four integer digits, so six
    // decimals, and shows 1234,56789 once trailing zeros go. Below 1 the integer part counts as
    // one digit, and eleven integer digits leave no decimals.
    pattern.fraction_max = std::max(0, 10 - std::max(integer_digits, 1));
    out = fixed_text(magnitude, pattern);
    if (out.ends_with(kDecimalPoint)) out.resize(out.size() - kDecimalPoint.size());
  }
  return value < 0 ? "-" + out : out;
}

std::string two_digits(int value) {
  std::array<char, 8> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%02d", value);
  return buffer.data();
}

constexpr std::array<std::string_view, 12> kMonths = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                                      "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
constexpr std::array<std::string_view, 12> kMonthsShort = {"янв", "фев", "мар", "апр", "май", "июн",
                                                           "июл", "авг", "сен", "окт", "ноя", "дек"};
constexpr std::array<std::string_view, 7> kWeekdays = {"понедельник", "вторник", "среда",      "четверг",
                                                       "пятница",     "суббота", "воскресенье"};
constexpr std::array<std::string_view, 7> kWeekdaysShort = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

// 0 for Monday.
int weekday(const DateTime& date) {
  const int y = date.month <= 2 ? date.year - 1 : date.year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (date.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + date.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = static_cast<long>(era) * 146097 + doe - 719468;  // days since 1970-01-01, a Thursday
  // Adding 7 keeps days before 1970 from giving a negative remainder, and 3 makes day 0 a
  // Thursday. 2024-01-05 is day 19727, remainder 1, index 4, a Friday.
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

std::string first_letter(std::string_view word) { return std::string(word.substr(0, character_bytes(word, 0))); }

std::string date_text(const Section& section, const DateTime& date, double serial) {
  bool twelve_hour = false;
  for (const Token& token : section.tokens)
    if (token.kind == Token::Kind::date && (token.code == "am/pm" || token.code == "a/p")) twelve_hour = true;
  // Holds date tokens alone, so a code's neighbours are found across literals such as the colon in
  // h:mm.
  std::vector<const Token*> dates;
  for (const Token& token : section.tokens)
    if (token.kind == Token::Kind::date) dates.push_back(&token);

  std::string out;
  std::size_t date_index = 0;
  for (const Token& token : section.tokens) {
    if (token.kind == Token::Kind::literal) {
      out += token.code;
      continue;
    }
    if (token.kind != Token::Kind::date) continue;
    const std::string& code = token.code;
    const Token* previous = date_index > 0 ? dates[date_index - 1] : nullptr;
    const Token* next = date_index + 1 < dates.size() ? dates[date_index + 1] : nullptr;
    ++date_index;
    const char kind = code.front();
    const std::size_t n = code.size();
    if (kind == 'y') {
      out += n <= 2 ? two_digits(date.year % 100) : std::to_string(date.year);
    } else if (kind == 'm' && n <= 2 &&
               ((previous && (previous->code.front() == 'h' || previous->code == "[h]")) ||
                (next && next->code.front() == 's'))) {
      // One or two m are minutes directly after hours or before seconds, as in h:mm and mm:ss; in
      // dd.mm.yyyy they are the month.
      out += n == 1 ? std::to_string(date.minute) : two_digits(date.minute);
    } else if (kind == 'm') {
      const std::string_view name = kMonths[static_cast<std::size_t>(date.month - 1)];
      if (n == 1) out += std::to_string(date.month);
      if (n == 2) out += two_digits(date.month);
      if (n == 3) out += kMonthsShort[static_cast<std::size_t>(date.month - 1)];
      if (n == 4) out += name;
      if (n >= 5) out += first_letter(name);
    } else if (kind == 'd') {
      if (n == 1) out += std::to_string(date.day);
      if (n == 2) out += two_digits(date.day);
      if (n == 3) out += kWeekdaysShort[static_cast<std::size_t>(weekday(date))];
      if (n >= 4) out += kWeekdays[static_cast<std::size_t>(weekday(date))];
    } else if (kind == 'h') {
      int hour = date.hour;
      if (twelve_hour) hour = hour % 12 == 0 ? 12 : hour % 12;
      out += n == 1 ? std::to_string(hour) : two_digits(hour);
    } else if (kind == 's') {
      out += n == 1 ? std::to_string(date.second) : two_digits(date.second);
    } else if (kind == '.') {
      const int places = static_cast<int>(n) - 1;
      // Adding a million and dropping the leading 1 pads to six digits: 5000 gives 005000. Digits
      // beyond the code's places are cut, not rounded.
      const std::string micro = std::to_string(1'000'000 + date.microsecond).substr(1);
      out += std::string(kDecimalPoint) + micro.substr(0, static_cast<std::size_t>(std::min(places, 6)));
    } else if (code == "[h]") {
      // Elapsed units come from the serial and do not wrap at a day: 1.5 shows 36 hours.
      out += std::to_string(static_cast<long long>(std::floor(serial * 24)));
    } else if (code == "[m]") {
      out += std::to_string(static_cast<long long>(std::floor(serial * 24 * 60)));
    } else if (code == "[s]") {
      out += std::to_string(static_cast<long long>(std::floor(serial * 24 * 3600)));
    } else if (code == "am/pm") {
      out += date.hour < 12 ? "AM" : "PM";
    } else if (code == "a/p") {
      out += date.hour < 12 ? "A" : "P";
    }
  }
  return out;
}

// The section's literals around the number (or the General text); placeholders after the first run
// stand for nothing, since the number is shown once.
std::string numeric_section_text(const Section& section, double magnitude) {
  std::string out;
  bool shown = false;
  for (const Token& token : section.tokens) {
    if (token.kind == Token::Kind::literal) out += token.code;
    if (shown) continue;
    if (token.kind == Token::Kind::number) {
      out += number_text(section.percent ? magnitude * 100 : magnitude, token.code);
      shown = true;
    } else if (token.kind == Token::Kind::general) {
      out += general_text(section.percent ? magnitude * 100 : magnitude);
      shown = true;
    }
  }
  return out;
}

std::string text_section_text(const Section& section, const std::string& text) {
  std::string out;
  for (const Token& token : section.tokens) {
    if (token.kind == Token::Kind::literal) out += token.code;
    if (token.kind == Token::Kind::text) out += text;
  }
  return out;
}

bool is_general(std::string_view code) { return code.empty() || (code.size() == 7 && starts_with_nocase(code, 0, "general")); }

// Seconds are left out, a midnight time is not shown, and the hour is not padded: 05.01.2024 9:05.
std::string date_without_format(const DateTime& date) {
  std::string out = two_digits(date.day) + "." + two_digits(date.month) + "." + std::to_string(date.year);
  if (date.has_time()) out += " " + std::to_string(date.hour) + ":" + two_digits(date.minute);
  return out;
}

std::string formatted_number(double value, std::string_view code) {
  if (!std::isfinite(value)) return text::float_repr(value);
  const std::vector<std::string_view> parts = split_sections(code);
  std::size_t index = 0;
  const bool own_sign = parts.size() >= 2 && value < 0;  // a section for negatives writes its own sign
  if (own_sign) index = 1;
  // A zero needs a third section; with two it uses the first.
  if (parts.size() >= 3 && value == 0) index = 2;
  const Section section = parse_section(parts[index]);
  // A section with its own number run is treated as a number even when it also holds date codes.
  if (section.has_date && !section.has_number) {
    if (value < 0) return std::string(20, '#');  // a negative date cannot be shown
    return date_text(section, from_serial(value), value);
  }
  const std::string text = numeric_section_text(section, std::fabs(value));
  // Only a negative shown through the first section needs the sign added: -5 gives -5 under 0, but
  // (5) under 0;(0).
  if (value < 0 && !own_sign) return "-" + text;
  return text;
}

}  // namespace

std::string formatted_text(const CellValue& value, std::string_view format_code) {
  struct Visitor {
    std::string_view code;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "ИСТИНА" : "ЛОЖЬ"; }
    std::string operator()(std::int64_t i) const {
      // Stays out of double, so every digit of a large integer is kept.
      if (is_general(code)) return std::to_string(i);
      return formatted_number(static_cast<double>(i), code);
    }
    std::string operator()(double d) const {
      return is_general(code) ? general_text(d) : formatted_number(d, code);
    }
    std::string operator()(const std::string& s) const {
      const std::vector<std::string_view> parts = split_sections(code);
      // The fourth section is for text. Without it, text goes through the first section only if
      // that holds @, and otherwise shows unchanged.
      if (parts.size() >= 4) return text_section_text(parse_section(parts[3]), s);
      const Section first = parse_section(parts[0]);
      return first.has_text ? text_section_text(first, s) : s;
    }
    std::string operator()(const DateTime& d) const {
      const Section first = parse_section(split_sections(code)[0]);
      // A date under a code without date parts, such as General, falls back to a fixed
      // day.month.year form.
      if (!first.has_date) return date_without_format(d);
      return date_text(first, d, to_serial(d));
    }
  };
  return std::visit(Visitor{format_code}, value);
}

}  // namespace velto::xlsx
