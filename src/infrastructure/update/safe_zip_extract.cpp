/*
 * Unpacks a ZIP archive in two passes. The first walks the archive's directory, refuses special
 * members, bad paths and name clashes, and builds a list of files with the sum of their declared
 * sizes; only then is the target folder made and the free space compared. The second writes the
 * listed files in order, asking `cancelled` before each and checking the real parent folder just
 * before writing. An exception in the second pass leaves the files written so far in place.
 */
#include "infrastructure/update/safe_zip_extract.h"

#include <zip.h>

#include <sys/stat.h>

#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/update/contained_path.h"
#include "infrastructure/update/member_names.h"
#include "infrastructure/update/update_errors.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& safe_zip_extract_logger() {
  static const auto instance = log::get("velto.infrastructure.update.safe_zip_extract");
  return instance;
}

constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kSymbolicLink = 0120000;
constexpr std::uint32_t kRegularFile = 0100000;

// Compares whole path parts, so "/out2/x" is not inside "/out": its relative form starts with
// "..". The root itself gives "." and counts as inside. The disk is not consulted, so both paths
// must already be canonical for links to be taken into account.
bool is_inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
  const auto relative = candidate.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// Members that are neither regular files nor folders by their Unix mode (links, devices) are refused.
bool is_special_member(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  if (system != ZIP_OPSYS_UNIX) return false;
  // The Unix mode sits in the upper 16 bits: 0x81A40000 gives octal 0100644, whose type part
  // 0100000 is a regular file. A type of 0 means that none was recorded and is accepted.
  const std::uint32_t type = (attributes >> 16) & kFileTypeMask;
  return type != 0 && type != kRegularFile && type != 0040000;
}

// A member that cannot be unpacked (damaged, enciphered) is named in the error.
[[noreturn]] void unpack_failed(const std::string& member, const std::string& reason) {
  VLOG_ERROR(safe_zip_extract_logger(), "Ошибка распаковки ZIP-архива: {}: {}", member, reason);
  throw OSError("Ошибка распаковки архива: «" + member + "»: " + reason);
}

void write_member(zip_t* archive, zip_uint64_t index, const std::string& member, zip_uint64_t size,
                  const std::filesystem::path& target) {
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!file) unpack_failed(member, zip_strerror(archive));
  std::error_code error;
  // Opening the target for writing would follow a link and overwrite the file it points to.
  if (std::filesystem::is_symlink(target, error)) throw ArchiveFormatError("На месте файла ссылка: " + text::path_text(target));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) throw OSError("Не удалось создать файл " + text::path_text(target));
  std::vector<char> buffer(65536);
  zip_uint64_t written = 0;
  while (true) {
    const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
    if (read < 0) unpack_failed(member, zip_file_strerror(file.get()));
    if (read == 0) break;
    written += static_cast<zip_uint64_t>(read);
    // A member longer than its directory entry says would overrun the space checked.
    if (written > size) throw ArchiveFormatError("Повреждённый ZIP-архив");
    out.write(buffer.data(), read);
    if (!out) throw OSError("Ошибка записи файла " + text::path_text(target));
  }
}

}  // namespace

void extract_zip_safely(const std::filesystem::path& archive_path, const std::filesystem::path& folder,
                        const std::function<bool()>& cancelled) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(archive_path, error))
    throw FileNotFoundError("Архив не найден: " + text::path_text(archive_path));
  int open_error = 0;
  const std::string name = text::path_text(archive_path);
  // zip_discard closes the archive without trying to write changes back. ZIP_CHECKCONS makes
  // libzip run extra consistency checks while opening.
  const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(name.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &open_error),
                                                               zip_discard);
  if (!archive) {
    // A file that is no ZIP gets a message of its own; other open errors are reported as damage,
    // with the cause only in the log.
    if (open_error == ZIP_ER_NOZIP) {
      throw ArchiveFormatError("Неподдерживаемый формат архива: " + text::path_text(archive_path.filename()) +
                               ". Ожидается ZIP.");
    }
    zip_error_t reason;
    zip_error_init_with_code(&reason, open_error);
    VLOG_ERROR(safe_zip_extract_logger(), "Повреждённый ZIP-архив: {}", zip_error_strerror(&reason));
    zip_error_fini(&reason);
    throw ArchiveFormatError("Повреждённый ZIP-архив");
  }
  // Every member is checked before anything is made, the target folder included.
  struct Planned {
    zip_uint64_t index;
    // The name as stored in the archive, kept for messages; `relative` is what decides the place
    // on disk.
    std::string member;
    // The declared size, which write_member uses as the upper limit for the unpacked data.
    zip_uint64_t size;
    std::filesystem::path relative;
  };
  std::vector<Planned> planned;
  MemberNames names;
  zip_uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
      throw ArchiveFormatError("Повреждённый ZIP-архив");
    }
    const std::string member = stat.name;
    if (is_special_member(archive.get(), index)) throw ArchiveFormatError("Ссылка или особый файл в архиве: " + member);
    // A closing backslash marks a folder too, since contained_path treats both slashes as
    // separators.
    const bool is_folder = member.ends_with('/') || member.ends_with('\\');
    // With an empty folder the result stays relative, so names can be checked before the target
    // folder exists.
    const auto relative = contained_path({}, member);
    if (!relative) {
      if (is_folder) continue;  // a folder entry makes nothing; its files are checked one by one
      throw ArchiveFormatError("Недопустимый путь в архиве: " + member);
    }
    names.add(*relative, is_folder, member);
    if (is_folder) continue;  // folders arise with their files
    // Declared sizes come from the archive: a sum past 64 bits would wrap under the free-space check.
    if (stat.size > std::numeric_limits<zip_uint64_t>::max() - total) {
      throw ArchiveFormatError("Повреждённый ZIP-архив: объявленные размеры файлов вместе с «" + member +
                               "» не помещаются в 64 бита");
    }
    planned.push_back({index, member, stat.size, *relative});
    // Cannot wrap after the test above: with 10 left to the maximum, a size of 10 is added and 11
    // is refused.
    total += stat.size;
  }
  std::filesystem::create_directories(folder);
  // Links on the way to the folder are resolved once here, so that is_inside later compares two
  // canonical paths.
  const std::filesystem::path root = std::filesystem::canonical(folder);
  const auto space = std::filesystem::space(root, error);
  // When the free space cannot be found out, the check is skipped and unpacking goes on.
  if (!error && total > space.available) {
    throw OSError("Недостаточно места для распаковки: требуется " + std::to_string(total) + " байт");
  }

  for (const Planned& item : planned) {
    // The default argument is an empty function, which would throw if called, so it is tested
    // first.
    if (cancelled && cancelled()) {
      VLOG_INFO(safe_zip_extract_logger(), "Распаковка отменена пользователем");
      throw UpdateCancelledError("Операция отменена пользователем");
    }
    const std::filesystem::path target = root / item.relative;
    // canonical needs an existing path, so the parent folder is made before its real place is
    // checked.
    std::filesystem::create_directories(target.parent_path());
    // A folder of the target that is a link to elsewhere would carry the file out.
    if (!is_inside(root, std::filesystem::canonical(target.parent_path()))) {
      throw ArchiveFormatError("Путь выходит за папку распаковки: " + text::path_text(target));
    }
    write_member(archive.get(), item.index, item.member, item.size, target);
  }
}

}  // namespace velto::update
