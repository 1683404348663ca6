/*
 * Turns a start with the update switch into a file copy followed by process exit; with other
 * arguments it returns and the program goes on.
 */
#include "infrastructure/update/apply_update_entry.h"

#include <cstdlib>
#include <string_view>

#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/update/bat_generator.h"
#include "infrastructure/update/release_copy.h"

namespace velto::update {

void apply_update_if_requested(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != BatGenerator::APPLY_SWITCH) return;
  // The program name, the switch and three paths make 5; the optional file list makes 6.
  if (argc != 5 && argc != 6) std::exit(1);
  std::vector<std::string> files;
  try {
    if (argc == 6) {
      for (const std::string& line : text::split_lines(fs::read_file_bytes(text::to_path(argv[5]))))
        if (!text::strip(line).empty()) files.emplace_back(text::strip(line));
      // An empty list means the whole release to the copy, so a given list without entries ends
      // with 1 instead.
      if (files.empty()) std::exit(1);
    }
  } catch (const std::exception& e) {
    VLOG_ERROR(log::get("velto.infrastructure.update.apply"), "Список файлов обновления не прочитан: {}", e.what());
    std::exit(1);
  }
  const auto result = copy_release_files(text::to_path(argv[2]), text::to_path(argv[3]), files, text::to_path(argv[4]));
  std::exit(result.ok ? 0 : 1);
}

}  // namespace velto::update
