// Pre-built structures of single regions: the structure file as UTF-8 JSON, compressed with gzip.

#include <nlohmann/json.hpp>

#include "core/error/error_text.h"
#include "core/fs/file_io.h"
#include "core/fs/gzip.h"
#include "core/text/path_text.h"
#include "domain/grid/geography.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/structure_file.h"

namespace velto::grid {
namespace {

namespace stdfs = std::filesystem;

// A larger file counts as unreadable rather than filling the memory.
constexpr std::size_t kPrebuiltLimit = std::size_t{512} * 1024 * 1024;

}  // namespace

// Loading and saving both take the name from here, so they agree on the path.
std::string prebuilt_file_name(std::string_view region) {
  return "structure_" + BaseGeo::get_short_region_name(region) + ".json.gz";
}

std::optional<Structure> load_prebuilt(std::string_view region, const stdfs::path& data_dir) {
  // The check stays outside the try block: an unknown region raises, while a damaged file only
  // gives nothing.
  check_region_name(region);
  const stdfs::path path = data_dir / PREBUILT_STRUCTURES_DIR / text::to_path(prebuilt_file_name(region));
  if (!stdfs::exists(path)) return std::nullopt;
  try {
    const std::string packed = fs::read_file_bytes(path);
    // Reading, unpacking, parsing and conversion share one try block, so a failure at any stage is
    // logged and looks to the caller like an absent file.
    const auto data = nlohmann::ordered_json::parse(fs::gzip_decompress(packed, kPrebuiltLimit));
    Structure structure = dict_to_structure(data);
    grid_logger()->debug("Pre-built структура загружена: {} ({} bytes)", text::path_text(path.filename()), packed.size());
    return structure;
  } catch (const std::exception& error) {
    grid_logger()->warn("Не удалось прочитать pre-built структуру {}\n{}", text::path_text(path), format_traceback(error));
    return std::nullopt;
  }
}

stdfs::path save_prebuilt(const Structure& structure, std::string_view region, const stdfs::path& data_dir) {
  check_region_name(region);
  const stdfs::path folder = data_dir / PREBUILT_STRUCTURES_DIR;
  // Existing folders are left as they are; on the first save this makes the whole missing chain.
  stdfs::create_directories(folder);
  const stdfs::path path = folder / text::to_path(prebuilt_file_name(region));
  const std::string packed = fs::gzip_compress(
      structure_to_dict(structure).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  fs::write_file_atomically(path, packed);
  grid_logger()->info("Pre-built структура сохранена: {} ({} bytes)", text::path_text(path.filename()), packed.size());
  return path;
}

}  // namespace velto::grid
