/*
 * Reads a MATPOWER case as text, without running it: the base power and three matrices are found
 * by name and turned into numbers. Row widths are checked at the end, so later code can use the
 * leading columns by index. A matrix that is absent comes back empty, while broken brackets, words
 * that are not numbers and short rows throw ValueError.
 */
#include "support/matpower/matpower_case.h"

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/strings.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace velto::test {

namespace {

bool parse_number(std::string_view token, double& value) {
  auto text = token;
  bool negative = false;
  // from_chars takes no leading plus, so the sign is handled here.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text == "Inf" || text == "inf") {
    value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (text == "NaN" || text == "nan") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole token must be used up: "1e3" passes and "5x" does not.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  if (negative) value = -value;
  return true;
}

// The rows of "mpc.<name> = [ ... ];"; empty when the matrix is absent.
std::vector<std::vector<double>> read_matrix(const std::string& text, const std::string& name,
                                             const std::filesystem::path& path) {
  const std::string head = "mpc." + name;
  std::size_t at = 0;
  for (;;) {
    at = text.find(head, at);
    if (at == std::string::npos) return {};
    std::size_t after = at + head.size();
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    // The name must be followed by an equals sign, blanks aside, so a search for "gen" passes over
    // "mpc.gencost".
    if (after < text.size() && text[after] == '=') {
      at = after;
      break;
    }
    at = after;
  }
  const auto open = text.find('[', at);
  if (open == std::string::npos) throw ValueError(fmt::format("{}: нет начала матрицы {}", path.string(), name));
  std::vector<std::vector<double>> rows;
  std::vector<double> row;
  std::size_t i = open + 1;
  auto flush = [&] {
    // An empty row is not stored, so the ";" and the line feed that both end "1 2;" give one row.
    if (!row.empty()) rows.push_back(std::move(row));
    row.clear();
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == ']') {
      flush();
      return rows;
    }
    // The line feed after a comment is left in place to end the row. Brackets inside the comment
    // are skipped with it.
    if (c == '%') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == ';' || c == '\n') {
      flush();
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    // c is no separator here, so the token has at least one character and the loop moves on.
    std::size_t end = i;
    while (end < text.size() && std::string_view(" \t\r\n;,]%").find(text[end]) == std::string_view::npos) ++end;
    double value = 0;
    if (!parse_number(std::string_view(text).substr(i, end - i), value))
      throw ValueError(fmt::format("{}: матрица {}: не число «{}»", path.string(), name, text.substr(i, end - i)));
    row.push_back(value);
    i = end;
  }
  throw ValueError(fmt::format("{}: нет конца матрицы {}", path.string(), name));
}

}  // namespace

MatpowerCase read_matpower_case(const std::filesystem::path& path) {
  const std::string content = fs::read_file_bytes(path);
  MatpowerCase c;
  const auto base = content.find("mpc.baseMVA");
  if (base != std::string::npos) {
    const auto eq = content.find('=', base);
    const auto semi = content.find(';', eq);
    // "mpc.baseMVA = 100;" leaves " 100" between the signs; blanks are stripped because
    // parse_number accepts none.
    const std::string_view token = text::strip(std::string_view(content).substr(eq + 1, semi - eq - 1), " \t");
    if (!parse_number(token, c.base_mva)) throw ValueError(fmt::format("{}: неверное baseMVA", path.string()));
  }
  c.bus = read_matrix(content, "bus", path);
  c.gen = read_matrix(content, "gen", path);
  c.branch = read_matrix(content, "branch", path);
  // Widths are minimums: extra columns pass, and so does an empty matrix.
  auto check = [&](const std::vector<std::vector<double>>& rows, std::size_t width, const char* name) {
    for (const auto& r : rows)
      if (r.size() < width) throw ValueError(fmt::format("{}: в матрице {} короткая строка", path.string(), name));
  };
  check(c.bus, 13, "bus");
  check(c.gen, 10, "gen");
  check(c.branch, 11, "branch");
  return c;
}

}  // namespace velto::test
