/*
 * Takes object names apart into voltages, a short name and, for power lines, the end objects, and
 * compares the results fuzzily. The base constructor runs the voltage steps in a fixed order, each
 * working on the text the previous one left, and then sets the display name. Comparison first
 * tries whether one name contains the other and falls back to similarity against a threshold
 * chosen by the kind. The prepared forms used for similarity are cached on first use.
 */
#include "domain/grid/energy_object_name.h"

#include <algorithm>

#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "core/table/string_matching.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::grid {
namespace {

std::string collapse_blanks(std::string_view name) {
  // One pass turns four blanks into two, so it repeats until no pair is left.
  std::string text(name);
  while (text.find("  ") != std::string::npos) text = text::replace(text, "  ", " ");
  return std::string(text::strip(text));
}

// The digits of a standard voltage ("110"); they are all whole numbers.
std::string number_text(double value) { return std::to_string(static_cast<long long>(value)); }

std::string set_text(const std::set<double>& values) {
  std::vector<std::string> parts;
  for (double v : values) parts.push_back(text::float_repr(v));
  return "{" + text::join(parts, ", ") + "}";
}

const text::Regex& voltage_group() {
  // Matches two to four numbers of up to three digits joined by slashes, such as "110/35/10". The
  // group must be bounded by blanks or the ends of the text.
  static const text::Regex re(R"((?<!\S)\d{1,3}\s*(?:/\s*\d{1,3}\s*){1,3}(?!\S))");
  return re;
}

// u must be an element of STANDARD_U_NOM: its position there indexes the pattern list, which is
// built once in the same order, and a value outside the table would index past the end.
const text::Regex& kv_voltage(double u) {
  static const std::vector<text::Regex> patterns = [] {
    std::vector<text::Regex> out;
    for (double v : STANDARD_U_NOM) {
      // The lookbehind keeps the pattern for 10 from matching inside "110 кВ".
      out.emplace_back("(?<!\\S)" + number_text(v) + "\\s*кВ");
    }
    return out;
  }();
  const auto it = std::find(STANDARD_U_NOM.begin(), STANDARD_U_NOM.end(), u);
  return patterns[static_cast<std::size_t>(it - STANDARD_U_NOM.begin())];
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Equal point names: similar short names, or one short name inside the other.
bool point_names_equal(const EnergyObjectName& a, const EnergyObjectName& b) {
  // Containment is tested first because it needs no prepared names; the threshold is that of the
  // left operand.
  if (contains(a.short_name, b.short_name) || contains(b.short_name, a.short_name)) return true;
  return similarity_reaches(a.prepared_short_name(), b.prepared_short_name(), a.match_eq_min_value());
}

}  // namespace

// Rounding comes before the comparison with a threshold, so 89.96 counts as 90.0.
double rounded_similarity(std::string_view a, std::string_view b) {
  return text::round_half_even(calculate_similarity_string(a, b), 1);
}

// For "ПС 110/35/10 кВ Южная" the group step stores 10, 35 and 110 with u_max 110 and leaves
// "Южная", which the next two steps pass through unchanged as short_name. During this constructor
// the virtual get_full_name resolves to the base version, so full_name starts out as init_name.
EnergyObjectName::EnergyObjectName(std::string_view name, bool /*print_*/) : init_name(collapse_blanks(name)) {
  std::string working = init_name;
  if (contains(working, "/")) working = find_u_all_kV(working);
  working = find_umax_kv(working);
  short_name = delete_u_nom(working);
  fix_full_name();
}

std::string EnergyObjectName::find_u_all_kV(std::string_view text) {
  const auto match = voltage_group().search(text);
  if (!match) return std::string(text);
  u_all.clear();
  for (const auto& part : text::split(text::remove_whitespace(match->group()), "/")) {
    u_all.insert(text::parse_double(part));
  }
  // The set is ordered and a match holds at least two numbers, so the last element exists and is
  // the largest.
  u_max = *u_all.rbegin();
  grid_logger()->info("Напряжения: {}, максимальное: {}", set_text(u_all), text::float_repr(u_max));
  // Everything up to the end of the group is dropped, including the kind word. Removing "кВ" as
  // well keeps find_umax_kv from matching in the rest and overwriting the voltages just stored.
  std::string rest = text::replace(text.substr(match->end()), "кВ", "");
  rest = text::replace(rest, "  ", " ");
  return std::string(text::strip(rest));
}

std::string EnergyObjectName::find_umax_kv(std::string_view text) {
  std::string working(text);
  for (auto it = STANDARD_U_NOM.rbegin(); it != STANDARD_U_NOM.rend(); ++it) {
    const auto match = kv_voltage(*it).search(working);
    if (!match) continue;
    u_max = *it;
    u_all = {*it};
    // The text before the voltage goes too: "ПС 110 кВ Южная" leaves "Южная".
    working = std::string(text::strip(std::string_view(working).substr(match->end())));
  }
  return working;
}

// Removes the digits of standard voltages wherever they stand in the text. The order matters where
// one number contains another: taking 10 out of "110" first would leave a stray 1.
std::string EnergyObjectName::delete_u_nom(std::string_view text) {
  std::string out(text);
  for (auto it = STANDARD_U_NOM.rbegin(); it != STANDARD_U_NOM.rend(); ++it) {
    out = text::replace(out, number_text(*it), "");
  }
  return std::string(text::strip(out, " -–"));
}

double EnergyObjectName::match_eq_min_value() const { return MATCHING.name_equality; }
bool EnergyObjectName::equals(const EnergyObjectName& /*other*/) const { return false; }
bool EnergyObjectName::filter_name(std::string_view /*name*/) { return true; }
std::string EnergyObjectName::get_full_name() const { return init_name; }

// Once made, the prepared form is not renewed and is shared by copies of the object, so short_name
// must not change after the first call.
const PreparedName& EnergyObjectName::prepared_short_name() const {
  if (!prepared_short_name_) prepared_short_name_ = std::make_shared<const PreparedName>(short_name);
  return *prepared_short_name_;
}

std::string EnergyObjectName::str() const {
  if (!full_name.empty()) return full_name;
  if (!short_name.empty()) return short_name;
  return init_name;
}

PointEnergyObjectName::PointEnergyObjectName(std::string_view name, bool print_) : EnergyObjectName(name, print_) {}
double PointEnergyObjectName::match_eq_min_value() const { return MATCHING.point_equality; }
bool PointEnergyObjectName::equals(const EnergyObjectName& other) const {
  return dynamic_cast<const PointEnergyObjectName*>(&other) != nullptr && point_names_equal(*this, other);
}

SubstationName::SubstationName(std::string_view name, bool print_) : PointEnergyObjectName(name, print_) {
  // Repeats the call of the base constructor, which could not yet reach the override below;
  // without it full_name would remain init_name.
  fix_full_name();
}
std::string SubstationName::get_full_name() const {
  // Zero means that no voltage was found in the name. Otherwise the name is rebuilt from its
  // parts: "ПС 110/35 кВ Южная" becomes "ПС 110 кВ Южная".
  if (u_max == 0) return init_name;
  return "ПС " + std::to_string(static_cast<long long>(u_max)) + " кВ " + short_name;
}
bool SubstationName::equals(const EnergyObjectName& other) const {
  return dynamic_cast<const SubstationName*>(&other) != nullptr && point_names_equal(*this, other);
}

StationName::StationName(std::string_view name, bool print_) : PointEnergyObjectName(name, print_) {}
// Hides the base function and does not override it, being static, so the class named at the call
// decides which rule applies. The words are matched in lower case and anywhere in the name.
bool StationName::filter_name(std::string_view name) {
  const std::string lower = text::to_lower(name);
  return !contains(lower, "ртс") && !contains(lower, "котельная");
}
bool StationName::equals(const EnergyObjectName& other) const {
  return dynamic_cast<const StationName*>(&other) != nullptr && point_names_equal(*this, other);
}

PowerLinesName::PowerLinesName(std::string_view name, bool print_) : EnergyObjectName(name, print_) {
  auto [ends, chains] = parsing_name_object(name, print_);
  name_adjacent_object = std::move(ends);
  number_chains = chains;
}

double PowerLinesName::match_eq_min_value() const { return MATCHING.line_equality; }

// Ends are compared position by position up to the shorter list, so a line with a tap can equal
// one listed without it. Each pair must match by containment or similarity. An empty end rules out
// equality, so a name in which no separator was found equals nothing.
bool PowerLinesName::equals(const EnergyObjectName& other_name) const {
  const auto* other = dynamic_cast<const PowerLinesName*>(&other_name);
  if (other == nullptr) return false;
  const std::size_t count = std::min(name_adjacent_object.size(), other->name_adjacent_object.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& a = name_adjacent_object[i];
    const std::string& b = other->name_adjacent_object[i];
    if (a.empty() || b.empty()) return false;
    if (contains(a, b) || contains(b, a)) continue;
    if (!similarity_reaches(prepared_ends()[i], other->prepared_ends()[i], match_eq_min_value())) return false;
  }
  return true;
}

// Indexes match name_adjacent_object, which must not change after the first call because the list
// is built once.
const std::vector<PreparedName>& PowerLinesName::prepared_ends() const {
  if (!prepared_ends_) {
    auto ends = std::make_shared<std::vector<PreparedName>>();
    for (const auto& end : name_adjacent_object) ends->emplace_back(end);
    prepared_ends_ = std::move(ends);
  }
  return *prepared_ends_;
}

const std::vector<std::pair<std::string, int>>& PowerLinesName::key_num() {
  static const std::vector<std::pair<std::string, int>> keys{
      {"1 цепь", 1},   {"2 цепь", 2},    {"3 цепь", 3},     {"4 цепь", 4},    {"5 цепь", 5},  {"6 цепь", 6},
      {"I цепь", 1},   {"II цепь", 2},   {"III цепь", 3},   {"IV цепь", 4},   {"V цепь", 5},  {"VI цепь", 6},
      {"VII цепь", 7}, {"VIII цепь", 8}, {"№ 1", 1},        {"№ 2", 2},       {"№ 3", 3},     {"№ 4", 4},
      {"№ 5", 5},      {"№ 6", 6},       {"№ 7", 7},        {"№ 8", 8},       {"№ 9", 9},     {"№ 10", 10}};
  return keys;
}

// "ВЛ 110 кВ Южная – Северная II цепь с отпайкой на ПС Заря" gives the ends "Южная", "Северная",
// "ПС Заря" and circuit 2. The result holds at least two entries, which stay empty when no
// separator is found; the circuit number is then 0.
std::pair<std::vector<std::string>, int> PowerLinesName::parsing_name_object(std::string_view name, bool print_) {
  static const text::Regex innermost_parentheses(R"(\([^()]*\))");
  std::string text(text::strip(innermost_parentheses.replace_all(name, "")));
  if (const auto kv = text.find("кВ"); kv != std::string::npos) {
    text = std::string(text::strip(std::string_view(text).substr(kv + std::string_view("кВ").size())));
  }
  std::string start;
  std::string end;
  // En dashes are tried before hyphens, so "Ново-Южная – Северная" splits between the two objects
  // and not inside the first name.
  for (std::string_view sep : {" – ", "–", " - ", "-"}) {
    if (const auto at = text.find(sep); at != std::string::npos) {
      start = text.substr(0, at);
      end = text.substr(at + sep.size());
      break;
    }
  }
  int chains = 0;
  std::vector<std::string> taps;
  if (!end.empty()) {
    const std::pair<std::string, int>* longest = nullptr;
    for (const auto& key : key_num()) {
      // The longest key wins because short ones sit inside longer ones: "II цепь" also contains "I
      // цепь", and "№ 10" contains "№ 1".
      if (contains(end, key.first) && (longest == nullptr || key.first.size() > longest->first.size())) longest = &key;
    }
    if (longest != nullptr) {
      chains = longest->second;
      end = std::string(text::strip(std::string_view(end).substr(0, end.find(longest->first))));
    }
    // The cut uses the stem, so other endings of the word also close the end name.
    if (const auto tap = end.find("с отпай"); tap != std::string::npos) {
      end = std::string(text::strip(std::string_view(end).substr(0, tap)));
    }
    constexpr std::string_view tap_word = "с отпайкой на";
    // Searched in text, since end has already lost its tap part in the cuts above.
    if (const auto last = text.rfind(tap_word); last != std::string::npos) {
      taps.emplace_back(text::strip(std::string_view(text).substr(last + tap_word.size())));
    }
  }
  if (print_) {
    grid_logger()->info("ЛЭП: {}; начало: {}; конец: {}; отпайки: {}; цепь: {}", name, start, end,
                        text::join(taps, ", "), chains);
  }
  std::vector<std::string> ends{start, end};
  ends.insert(ends.end(), taps.begin(), taps.end());
  return {ends, chains};
}

}  // namespace velto::grid
