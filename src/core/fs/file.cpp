/*
 * Folder and file operations over std::filesystem, mostly through its error_code overloads, so
 * that each function chooses what a failure becomes: an exception, a log entry, an absent value or
 * nothing. Copies of single files meet in copy_file_with_reason, and tree copies prepare the
 * target before file_copy_tree fills it. FilesWithEndings reads its folder lazily, moving from
 * match to match while the caller iterates.
 */
#include "core/fs/file.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/error/system_text.h"
#include "core/fs/file_io.h"
#include "core/fs/os_error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto::fs {
namespace {

// The logger is fetched at the first call and shared by later ones.
const std::shared_ptr<spdlog::logger>& file_logger() {
  static const auto instance = log::get("velto.core.fs.file");
  return instance;
}

std::string shown(const path& p) { return text::path_text(p); }

// Normalizing works on the text alone, so it also serves a path that does not exist: "a/../b"
// becomes "b".
std::string normalized(const path& p) { return shown(p.lexically_normal()); }

// Folder by folder and file by file: the library's recursive copy fails on Windows once a folder exists, and
// its copy_file refuses to overwrite an existing file there, so the old file is removed first.
void file_copy_tree(const path& source, const path& target) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  stdfs::recursive_directory_iterator it(source, stdfs::directory_options::follow_directory_symlink, ec);
  // A failed open or step sets `ec` and ends the loop; the check after the loop then reports it
  // against the source.
  for (; !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    // The part below the source is kept: source/a/b.txt goes to target/a/b.txt.
    const path to = target / it->path().lexically_relative(source);
    if (it->is_directory(ec)) {
      stdfs::create_directories(to, ec);
    } else if (!ec) {
      // Removing a file that is not there is no error, so a first copy passes too. When the type
      // of the entry could not be read, this branch is skipped and nothing is removed.
      stdfs::remove(to, ec);
      if (!ec) stdfs::copy_file(it->path(), to, ec);
    }
    if (ec) throw_os_error(ec, to);
  }
  if (ec) throw_os_error(ec, source);
}

}  // namespace

path make_folder(PathArg folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder.path(), ec);
  if (ec) throw_os_error(ec, folder.path());
  return folder.path();
}

bool make_new_folder(PathArg folder) {
  std::error_code ec;
  const bool made = std::filesystem::create_directory(folder.path(), ec);
  if (ec) throw_os_error(ec, folder.path());
  return made;
}

path make_first_new_folder(PathArg parent, const std::function<std::string(int later)>& name, int tries) {
  const path folder = make_folder(parent);
  for (int later = 0; later < tries; ++later) {
    // The creation itself claims the name. Testing for existence first would let two processes
    // pick the same one.
    const path made = folder / text::to_path(name(later));
    if (make_new_folder(made)) return made;
  }
  // `name` is called again here, so it should give the same text for the same number.
  throw OSError("Не удалось создать папку расчета в " + shown(folder) + ": все имена от " + name(0) + " до " +
                name(tries - 1) + " заняты");
}

void del_folder(PathArg folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder.path(), ignored);
}

void del_file_in_folder(PathArg folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder.path(), ec)) {
    VLOG_DEBUG(file_logger(), "Папка {} отсутствует, удаление пропущено", shown(folder.path()));
    return;
  }
  std::filesystem::directory_iterator it(folder.path(), ec);
  if (ec) {
    VLOG_ERROR(file_logger(), "Не удалось удалить {}: {}", shown(folder.path()), error_code_text(ec));
    return;
  }
  for (const auto& entry : it) {
    std::error_code item_error;
    // is_directory follows links, so the second test sends a link to a folder to the plain remove
    // below, where a failure is logged.
    if (entry.is_directory(item_error) && !entry.is_symlink(item_error)) {
      std::filesystem::remove_all(entry.path(), item_error);  // errors inside sub-folders are ignored
      continue;
    }
    std::filesystem::remove(entry.path(), item_error);
    if (item_error) VLOG_ERROR(file_logger(), "Не удалось удалить {}: {}", shown(entry.path()), error_code_text(item_error));
  }
}

void copy_all_file(PathArg source, PathArg target, bool overwrite, bool dirs_exist_ok) {
  std::error_code ec;
  // This deletion comes before the dirs_exist_ok test, which therefore finds no target after an
  // overwrite.
  if (overwrite && std::filesystem::exists(target.path(), ec)) {
    std::filesystem::remove_all(target.path(), ec);
    if (ec) throw_os_error(ec, target.path());
  }
  if (!dirs_exist_ok && std::filesystem::exists(target.path(), ec))
    throw_os_error(std::make_error_code(std::errc::file_exists), target.path());
  // A source that is a single file is refused here as well.
  if (!std::filesystem::is_directory(source.path(), ec))
    throw_os_error(std::make_error_code(std::errc::no_such_file_or_directory), source.path());
  // file_copy_tree makes only what lies below the source, so the top folder is made here; an empty
  // source thus still gives an empty target.
  std::filesystem::create_directories(target.path(), ec);
  if (ec) throw_os_error(ec, target.path());
  file_copy_tree(source.path(), target.path());
}

std::optional<path> copy_file(const path& source, const path& target) {
  std::string why;
  return copy_file_with_reason(source, target, why);
}

std::optional<path> copy_file(PathArg source, PathArg target) {
  std::string why;
  return copy_file_with_reason(source.path(), target.path(), why);
}

std::optional<path> copy_file_with_reason(const path& source, const path& target, std::string& why) {
  VLOG_INFO(file_logger(), "Копирование файла из {} в {}", shown(source), shown(target));
  try {
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) {
      why = "Файл не найден: " + shown(source);
      VLOG_WARN(file_logger(), "{}", why);
      return std::nullopt;
    }
    path destination = target;
    // Copying plan.xlsx to an existing folder "out" gives out/plan.xlsx; any other target is taken
    // as the full file name.
    if (std::filesystem::is_directory(destination, ec)) destination /= source.filename();
    // Copy beside the destination, then rename: a failed copy never leaves a half file under its name.
    const path temp = temporary_path_beside(destination);
    std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing, ec);
    // The permission bits are set before the rename, so the file appears under its final name with
    // them in place. Each step runs only if the one before left `ec` clear.
    if (!ec)
      std::filesystem::permissions(temp, std::filesystem::status(source).permissions(),
                                   std::filesystem::perm_options::replace, ec);
    if (!ec) std::filesystem::rename(temp, destination, ec);
    if (ec) {
      // A separate code for the cleanup keeps the copy's own failure in `ec` for the message.
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      why = error_code_text(ec);
      VLOG_ERROR(file_logger(), "Ошибка копирования {} → {}: {}", shown(source), shown(target), why);
      return std::nullopt;
    }
    return destination;
  } catch (const std::exception& e) {
    // Calls without an error code, such as status(source), can throw; here that becomes the same
    // logged result without a value.
    why = e.what();
    VLOG_ERROR(file_logger(), "Ошибка копирования {} → {}: {}", shown(source), shown(target), why);
    return std::nullopt;
  }
}

path check_path(PathArg p) {
  fs::exists(p, true);
  return p.path();
}

path check_file(PathArg p) {
  std::error_code ec;
  // A folder fails this test, and so does a path whose state cannot be read; a link to a regular
  // file passes.
  if (!std::filesystem::is_regular_file(p.path(), ec))
    throw FileNotFoundError(fmt::format("Файл не найден: {}", shown(p.path())));
  return p.path();
}

bool exists(const path& p, bool error) { return exists(PathArg(p), error); }

bool exists(PathArg p, bool error) {
  std::error_code ec;
  // A path whose state cannot be read counts as missing, since `ec` is not examined.
  const bool found = std::filesystem::exists(p.path(), ec);
  if (!found && error) throw FileNotFoundError(fmt::format("Не найден путь {}", normalized(p.path())));
  return found;
}

std::string extension_file(PathArg p) {
  const std::string extension = shown(p.path().filename().extension());
  // The leading dot is cut off, so "plan." gives an empty text, as does a name like ".profile",
  // which has no extension.
  return extension.empty() ? extension : extension.substr(1);
}

FilesWithEndings::FilesWithEndings(path folder, std::vector<std::string> endings)
    : folder_(std::move(folder)), endings_(std::move(endings)) {
  std::error_code ec;
  // Opened only to make a bad folder fail now rather than at the first loop; begin() opens the
  // folder again.
  std::filesystem::directory_iterator probe(folder_, ec);
  if (ec) throw_os_error(ec, folder_);
}

FilesWithEndings::iterator FilesWithEndings::begin() const {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder_, ec);
  if (ec) throw_os_error(ec, folder_);
  // The iterator keeps a pointer to the endings of this object, so the object must outlive its
  // iterators. Each call starts a new pass over the folder.
  return iterator(std::move(it), &endings_);
}

FilesWithEndings::iterator::iterator(std::filesystem::directory_iterator it, const std::vector<std::string>* endings)
    : current_(std::move(it)), endings_(endings) {
  // The first entry may not match, so the iterator moves to a match or to the end before anyone
  // reads it.
  skip_to_match();
}

FilesWithEndings::iterator& FilesWithEndings::iterator::operator++() {
  ++current_;
  skip_to_match();
  return *this;
}

void FilesWithEndings::iterator::skip_to_match() {
  // Running out of entries leaves `current_` equal to the default iterator that end() returns. An
  // empty list of endings matches no file.
  for (; current_ != std::filesystem::directory_iterator(); ++current_) {
    std::error_code ec;
    if (!current_->is_regular_file(ec)) continue;
    const std::string name = shown(current_->path().filename());
    for (const auto& ending : *endings_)
      if (name.ends_with(ending)) return;
  }
}

FilesWithEndings gen_path_in_folder(PathArg folder, std::vector<std::string> endings) {
  return FilesWithEndings(folder.path(), std::move(endings));
}

std::string delete_invalid_characters(std::string_view text, std::string_view main_symbols,
                                      std::string_view add_symbols) {
  // Decoded to code points so that a symbol of several bytes is compared and removed as a whole.
  const std::u32string removed = text::decode_utf8(std::string(main_symbols) + std::string(add_symbols));
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = text::next_code_point(text, pos);
    // Kept characters are copied as their original bytes. With the default symbols "plan: v1.2"
    // becomes "plan v12".
    if (removed.find(cp) == std::u32string::npos) out.append(text.substr(start, pos - start));
  }
  return out;
}

path add_name_in_path_file(PathArg p, std::string_view added) {
  const path& original = p.path();
  // Only the last extension is split off: archive.tar.gz with "new" becomes "archive.tar new.gz".
  const std::string name = shown(original.stem()) + " " + std::string(added) + shown(original.extension());
  return original.parent_path() / text::to_path(name);
}

path get_unique_filepath(PathArg p) {
  std::error_code ec;
  if (!std::filesystem::exists(p.path(), ec)) return p.path();
  const std::string stem = shown(p.path().stem());
  const std::string extension = shown(p.path().extension());
  // With plan.xlsx and plan(1).xlsx taken, the result is plan(2).xlsx. The count has no upper
  // limit.
  for (std::size_t number = 1;; ++number) {
    path candidate = p.path().parent_path() / text::to_path(fmt::format("{}({}){}", stem, number, extension));
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

std::optional<path> get_latest_file(PathArg folder, std::string_view extension) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder.path(), ec)) return std::nullopt;
  // "xlsx" and ".xlsx" both become ".xlsx", the form in which extension() gives it.
  const std::string wanted = extension.starts_with('.') ? std::string(extension) : "." + std::string(extension);
  std::optional<path> latest;
  std::filesystem::file_time_type latest_time{};
  // If the folder cannot be opened the iterator is already at its end, so the result has no value.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path(), ec)) {
    std::error_code item_error;
    if (!entry.is_regular_file(item_error)) continue;
    const std::string name = shown(entry.path().filename());
    if (shown(entry.path().extension()) != wanted || name.find('~') != std::string::npos) continue;
    const auto time = entry.last_write_time(item_error);
    // A file whose time cannot be read, for instance one deleted since it was listed, is passed
    // over.
    if (item_error) continue;
    // The first candidate is taken whatever its time, because the clock's epoch in `latest_time`
    // need not lie before real file times. On equal times the one met first stays.
    if (!latest || time > latest_time) {
      latest = entry.path();
      latest_time = time;
    }
  }
  return latest;
}

}  // namespace velto::fs
