/*
 * Copies one file over another by way of a temporary neighbour.
 */
#include "infrastructure/update/replacing_copy.h"

namespace velto::update {

void replacing_copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::path partial = to;
  partial += ".update-part";
  // copy_file throws when its destination exists, so a leftover part file must go first.
  std::filesystem::remove(partial);
  std::filesystem::copy_file(from, partial);
  std::filesystem::rename(partial, to);
}

}  // namespace velto::update
