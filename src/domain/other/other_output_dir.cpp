#include "domain/other/other_output_dir.h"

#include "core/fs/resolved_path.h"
#include "core/text/path_text.h"
#include "infrastructure/utils/counter_time.h"

namespace velto {

std::filesystem::path dir_result_other_date(const std::filesystem::path& path_file) {
  const std::filesystem::path folder = fs::resolved_path(path_file).parent_path();
  return folder / "other" / text::to_path(CounterTime().info_start);
}

}  // namespace velto
