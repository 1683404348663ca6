/*
 * Brings paths to a comparable form and tests containment on path text alone, without touching the
 * disk for the test.
 */
#include "core/fs/resolved_path.h"

namespace velto::fs {

std::filesystem::path resolved_path(const std::filesystem::path& p) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
  if (ec) return p.lexically_normal();
  std::filesystem::path out = std::filesystem::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : out;
}

bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  if (outer.empty()) return false;
  // Whole components are compared: against "/a", "/a/b" gives "b" and is inside, "/ab" gives
  // "../ab" and is not, and "/a" itself gives ".".
  const std::filesystem::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace velto::fs
