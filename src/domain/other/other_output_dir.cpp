/*
 * Builds the path of a dated result folder under "other" beside a given file; one function only
 * names it, the other creates it.
 */
#include "domain/other/other_output_dir.h"

#include "core/fs/file.h"
#include "core/fs/resolved_path.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

std::filesystem::path other_folder_of(const std::filesystem::path& path_file) {
  return fs::resolved_path(path_file).parent_path() / "other";
}

}  // namespace

std::filesystem::path dir_result_other_date(const std::filesystem::path& path_file) {
  return other_folder_of(path_file) / text::to_path(CounterTime().info_start);
}

std::filesystem::path make_dir_result_other_date(const std::filesystem::path& path_file, const CounterTime& start) {
  // The name is passed as a function so that another can be requested when one is taken.
  return fs::make_first_new_folder(other_folder_of(path_file), [&start](int later) { return start.start_name(later); });
}

}  // namespace velto
