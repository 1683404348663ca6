#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

#include "core/text/path_text.h"

namespace velto::test {

TempDir::TempDir(const std::string& prefix) {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / (prefix + "-" + std::to_string(gen() % 100000000000ULL));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path grids_dir() {
  // A checkout in a nested worktree folder finds the shared data further up.
  const std::filesystem::path configured = text::to_path(VELTO_TEST_GRIDS_DIR);
  if (std::filesystem::exists(configured)) return configured;
  for (auto dir = source_root(); dir.has_relative_path(); dir = dir.parent_path()) {
    const auto candidate = dir / "shared" / "data" / "grids";
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return configured;
}
// The build's paths are UTF-8 text, which a Windows path would read in the code page.
std::filesystem::path source_root() { return text::to_path(VELTO_TEST_SOURCE_ROOT); }

}  // namespace velto::test
