#pragma once
// Release versions in PEP 440 form ("1.3.10", "2!1.0", "1.4.0rc1", "1.4.0.post2.dev1", "1.0+local.7"),
// ordered as PEP 440 orders them: 1.3.10 after 1.3.9, a pre-release before its release.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::update {

struct Pep440Version {
  std::int64_t epoch = 0;
  std::vector<std::int64_t> release;
  // 0 for a/alpha, 1 for b/beta, 2 for rc/c/pre/preview; and the number.
  std::optional<std::pair<int, std::int64_t>> pre;
  std::optional<std::int64_t> post;
  std::optional<std::int64_t> dev;
  std::vector<std::variant<std::int64_t, std::string>> local;
};

struct VersionComparator {
  // Nothing for a text that is no PEP 440 version (logged with the reason).
  static std::optional<Pep440Version> parse(std::string_view version);
  // -1, 0 or 1 by PEP 440 order; 0 when either cannot be parsed.
  static int compare(std::string_view a, std::string_view b);
  // Whether `available` is greater than `current`; false when either cannot be parsed.
  static bool is_newer(std::string_view current, std::string_view available);
  // Order of two parsed versions: negative, zero or positive.
  static int order(const Pep440Version& a, const Pep440Version& b);
};

}  // namespace velto::update
