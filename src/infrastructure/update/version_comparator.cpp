/*
 * Splits a version text with one regular expression, turns the named groups into numbers and
 * labels, and orders two such results field by field until the first difference. Both text-taking
 * comparisons run parse() on each side and hand the results to order(), so the ordering rules live
 * in one place. A text that fails to parse is logged and leads to a neutral answer, 0 or false,
 * instead of an exception.
 */
#include "infrastructure/update/version_comparator.h"

#include <algorithm>
#include <charconv>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& version_comparator_logger() {
  static const auto instance = log::get("velto.infrastructure.update.version_comparator");
  return instance;
}

// A post release has two spellings with separate number groups: "1.0-1" fills post_n1, while
// "1.0.post1" fills post_n2. parse() reads whichever is filled.
const text::Regex& version_pattern() {
  static const text::Regex pattern(
      R"(v?(?:(?<epoch>[0-9]+)!)?(?<release>[0-9]+(?:\.[0-9]+)*))"
      R"((?<pre>[-_.]?(?<pre_l>alpha|a|beta|b|preview|pre|rc|c)[-_.]?(?<pre_n>[0-9]+)?)?)"
      R"((?<post>(?:-(?<post_n1>[0-9]+))|(?:[-_.]?(?<post_l>post|rev|r)[-_.]?(?<post_n2>[0-9]+)?))?)"
      R"((?<dev>[-_.]?dev[-_.]?(?<dev_n>[0-9]+)?)?)"
      R"((?:\+(?<local>[a-z0-9]+(?:[-_.][a-z0-9]+)*))?)",
      text::kIgnoreCase);
  return pattern;
}

// No digits count as 0, so "1.0rc" equals "1.0rc0". A number beyond 64 bits throws, and parse()
// turns that into no version.
std::int64_t number(std::string_view digits) {
  if (digits.empty()) return 0;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) throw std::out_of_range("число слишком велико");
  return value;
}

// The last return relies on the pattern letting through only rc, c, pre and preview besides the
// labels above, so "1.0c1" equals "1.0rc1".
int pre_rank(std::string_view label) {
  const std::string lower = text::ascii_lower(label);
  if (lower == "a" || lower == "alpha") return 0;
  if (lower == "b" || lower == "beta") return 1;
  return 2;
}

// Needs only operator<, so it also serves bools (false first) and vectors and pairs, which compare
// element by element.
template <class T>
int sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Pre-release key: a dev release without pre and post sorts before every pre-release; no pre sorts after.
std::pair<int, std::pair<int, std::int64_t>> pre_key(const Pep440Version& v) {
  // 1.0.dev1 gets -1, 1.0a1 gets 0 and 1.0 gets 1. 1.0.post1.dev1 has a post part, so it gets 1
  // and stays above the pre-releases of 1.0.
  if (!v.pre && !v.post && v.dev) return {-1, {0, 0}};
  if (!v.pre) return {1, {0, 0}};
  return {0, *v.pre};
}

int compare_local(const Pep440Version& a, const Pep440Version& b) {
  // No local part sorts first; numeric segments sort after alphanumeric ones.
  if (a.local.empty() || b.local.empty()) return sign(!a.local.empty(), !b.local.empty());
  const std::size_t n = std::min(a.local.size(), b.local.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto& x = a.local[i];
    const auto& y = b.local[i];
    // Index 0 is the number alternative, so 1.0+7 sorts after 1.0+abc.
    if (x.index() != y.index()) return x.index() == 0 ? 1 : -1;
    const int c = x.index() == 0 ? sign(std::get<0>(x), std::get<0>(y)) : sign(std::get<1>(x), std::get<1>(y));
    if (c != 0) return c;
  }
  // When the shared segments are equal the longer list wins: 1.0+a.1 sorts after 1.0+a.
  return sign(a.local.size(), b.local.size());
}

}  // namespace

std::optional<Pep440Version> VersionComparator::parse(std::string_view version) {
  const std::string_view stripped = text::strip(version);
  const auto match = version_pattern().match(stripped);
  // Everything after the release numbers is optional, so "1.0xyz" could match as far as "1.0"; the
  // end check rejects such leftovers.
  if (!match || match->end() != stripped.size()) {
    VLOG_WARN(version_comparator_logger(), "Не удалось распарсить версию \"{}\": {}", version, "не соответствует PEP 440");
    return std::nullopt;
  }
  try {
    Pep440Version parsed;
    parsed.epoch = number(match->group("epoch"));
    // Trailing zeros are dropped because a shorter vector sorts first: without this 1.0 would be
    // less than 1.0.0. One number is kept, so "0.0" becomes {0}.
    for (const std::string& part : text::split(match->group("release"), ".")) parsed.release.push_back(number(part));
    while (parsed.release.size() > 1 && parsed.release.back() == 0) parsed.release.pop_back();
    // The whole group is tested, not its number: "1.0rc" has no number but is still stored as {2,
    // 0}.
    if (!match->group("pre").empty()) parsed.pre = {{pre_rank(match->group("pre_l")), number(match->group("pre_n"))}};
    if (!match->group("post").empty())
      parsed.post = number(match->group("post_n1").empty() ? match->group("post_n2") : match->group("post_n1"));
    if (!match->group("dev").empty()) parsed.dev = number(match->group("dev_n"));
    if (!match->group("local").empty()) {
      const text::Regex separators("[-_.]");
      // Lower-casing first makes the local part case-insensitive: "Ubuntu-7" becomes "ubuntu" and
      // the number 7.
      for (const std::string& part : separators.split(text::ascii_lower(match->group("local")))) {
        if (std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
          parsed.local.emplace_back(number(part));
        else
          parsed.local.emplace_back(part);
      }
    }
    return parsed;
  } catch (const std::exception& e) {
    VLOG_WARN(version_comparator_logger(), "Не удалось распарсить версию \"{}\": {}", version, e.what());
    return std::nullopt;
  }
}

int VersionComparator::order(const Pep440Version& a, const Pep440Version& b) {
  if (const int c = sign(a.epoch, b.epoch)) return c;
  // Numbers are compared one by one, so {1, 3, 9} comes before {1, 3, 10}.
  if (const int c = sign(a.release, b.release)) return c;
  if (const int c = sign(pre_key(a), pre_key(b))) return c;
  // No post release sorts before any post release.
  if (const int c = sign(a.post.has_value(), b.post.has_value()) ; c != 0) return c;
  if (a.post && b.post)
    if (const int c = sign(*a.post, *b.post)) return c;
  // No dev release sorts after any dev release.
  if (const int c = sign(!a.dev.has_value(), !b.dev.has_value())) return c;
  if (a.dev && b.dev)
    if (const int c = sign(*a.dev, *b.dev)) return c;
  return compare_local(a, b);
}

int VersionComparator::compare(std::string_view a, std::string_view b) {
  const auto first = parse(a);
  const auto second = parse(b);
  // A result of 0 therefore does not prove that the versions are equal.
  if (!first || !second) return 0;
  return std::clamp(order(*first, *second), -1, 1);
}

bool VersionComparator::is_newer(std::string_view current, std::string_view available) {
  const auto now = parse(current);
  const auto offered = parse(available);
  if (!now || !offered) {
    VLOG_WARN(version_comparator_logger(), "Не удалось сравнить версии: current={}, available={}", current, available);
    return false;
  }
  // The offered version goes first, so a positive result means newer; equal versions give false.
  return order(*offered, *now) > 0;
}

}  // namespace velto::update
