#pragma once
// Folder and file operations of every layer. Paths are taken as PathArg (text is stripped, a path
// object is used as it is). Operations that touch the outside world on the user's behalf (copy_file)
// log and return no value on failure; strict ones (check_path, check_file, replace_in_file, ...)
// raise the program's error kinds with Russian texts; the others pass system errors on as OSError kinds.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/path_arg.h"
#include "core/text/encoding.h"

namespace velto::fs {

using std::filesystem::path;

// Creates the folder and every missing parent (no error when it exists) and returns it.
path make_folder(PathArg folder);
// Creates the folder itself (its parent must exist): true when this call made it, false when it was
// there already, so that of several processes making the same name only one gets it.
bool make_new_folder(PathArg folder);
// A minute of hundredths of a second: the names a run folder may move on by.
inline constexpr int RUN_FOLDER_NAME_TRIES = 6000;
// Makes the parent when missing, then the first of its folders name(0), name(1), ... that no one
// holds yet, and returns it: runs started together each get their own. OSError when all `tries`
// names are taken.
path make_first_new_folder(PathArg parent, const std::function<std::string(int later)>& name,
                           int tries = RUN_FOLDER_NAME_TRIES);
// Deletes the folder with everything in it; every error is ignored.
void del_folder(PathArg folder);
// Empties the folder and keeps it; an item that cannot be deleted is logged and the others still go.
void del_file_in_folder(PathArg folder);
// Copies a whole tree. `overwrite` deletes an existing target first; `dirs_exist_ok` merges into it
// (same-name files replaced); with neither an existing target fails with a FileExistsError.
void copy_all_file(PathArg source, PathArg target, bool overwrite = false, bool dirs_exist_ok = false);
// Copies content and permission bits into the target file or into the target folder under the same
// name, replacing a file there. Never raises: a missing source or a failure is logged, no value returned.
// Call it qualified (fs::copy_file): with path arguments, std::filesystem::copy_file is found too.
std::optional<path> copy_file(PathArg source, PathArg target);
std::optional<path> copy_file(const path& source, const path& target);
// The same; when no copy is made `why` holds the reason ("Файл не найден: …" or the system's text).
std::optional<path> copy_file_with_reason(const path& source, const path& target, std::string& why);

// The path; FileNotFoundError "Не найден путь {normalized}" when nothing is there.
path check_path(PathArg p);
// The path; FileNotFoundError "Файл не найден: {p}" unless it is an existing regular file.
path check_file(PathArg p);
// Whether anything is there; with `error` a missing path fails like check_path.
// Call it qualified (fs::exists), as copy_file.
bool exists(PathArg p, bool error = false);
bool exists(const path& p, bool error = false);
// Extension of the name without its dot ("gz" for archive.tar.gz), empty when there is none.
std::string extension_file(PathArg p);

// The regular files directly in a folder whose names end with one of the endings (case-sensitive),
// in the order of the file system, read as they are iterated. A missing folder fails at construction.
class FilesWithEndings {
 public:
  class iterator {
   public:
    using value_type = path;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::input_iterator_tag;
    using reference = const path&;
    using pointer = const path*;

    iterator() = default;
    reference operator*() const { return current_->path(); }
    pointer operator->() const { return &current_->path(); }
    iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(const iterator& other) const { return current_ == other.current_; }

   private:
    friend class FilesWithEndings;
    iterator(std::filesystem::directory_iterator it, const std::vector<std::string>* endings);
    void skip_to_match();
    std::filesystem::directory_iterator current_;
    const std::vector<std::string>* endings_ = nullptr;
  };

  FilesWithEndings(path folder, std::vector<std::string> endings);
  iterator begin() const;
  iterator end() const { return {}; }

 private:
  path folder_;
  std::vector<std::string> endings_;
};

// One ending or several: gen_path_in_folder(folder, {".rg2", ".rst"}).
FilesWithEndings gen_path_in_folder(PathArg folder, std::vector<std::string> endings = {".rg2"});

// The path, shortened when its text is longer than `max_length` characters: the stem of the file name
// is cut so that folder, separator, stem and extension fit; ValueError "Путь слишком длинный даже без
// имени файла: {path}" when the folder alone leaves no room. Besides, on file systems that limit names
// to 255 bytes, any single name longer than that is cut at a character boundary (a file name keeps
// its extension). Text in gives text out (empty or blank text: AssertionError "Путь не может быть
// пустой строкой"); a path in gives a path out.
std::string shorten_path_name(std::string_view p, std::size_t max_length = 255);
inline std::string shorten_path_name(const char* p, std::size_t max_length = 255) {
  return shorten_path_name(std::string_view(p), max_length);
}
inline std::string shorten_path_name(const std::string& p, std::size_t max_length = 255) {
  return shorten_path_name(std::string_view(p), max_length);
}
path shorten_path_name(const path& p, std::size_t max_length = 255);

// Characters that may not stand in a file name: \ / | : ? < > . and the double quote.
inline constexpr std::string_view kInvalidNameSymbols = "\\/|:?<>.\"";
// The text with every character of `main_symbols` and `add_symbols` removed.
std::string delete_invalid_characters(std::string_view text, std::string_view main_symbols = kInvalidNameSymbols,
                                      std::string_view add_symbols = {});

// Replacement text of replace_in_file: text as it is, a path in its text form.
class TextArg {
 public:
  TextArg(std::string_view text) : text_(text) {}  // NOLINT: implicit by design
  TextArg(const std::string& text) : text_(text) {}  // NOLINT
  TextArg(const char* text) : text_(text) {}  // NOLINT
  TextArg(const path& p) : text_(text::path_text(p)) {}  // NOLINT
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Replaces the first `count` occurrences (all when negative) of `find` in a text file. The file is read
// strictly in `encoding`, else UTF-8, else CP1251, with line ends of any convention, and written in
// `encoding` under `errors` with the platform's line ends. Every failure is a ValueError; an encoding
// failure leaves the file as it was.
void replace_in_file(PathArg file, std::string_view find, const TextArg& replacement, long count = -1,
                     std::string_view encoding = "utf-8", text::ErrorMode errors = text::ErrorMode::strict);

// Re-encodes a file in place (line ends untouched). A DecodingError passes; other failures are
// ValueErrors naming the step.
void recode_file(PathArg file, std::string_view from_encoding = "utf-8", std::string_view to_encoding = "cp1251",
                 text::ErrorMode errors = text::ErrorMode::strict);

// The path in the same folder named stem, a blank, `added` and the old extension (plan.xlsx → plan new.xlsx).
path add_name_in_path_file(PathArg p, std::string_view added);

// The path when nothing is there, else the first free stem(1)ext, stem(2)ext, ... beside it.
// Nothing is created or reserved.
path get_unique_filepath(PathArg p);

// Opens a file or folder with the system's default application (the shell on Windows, "xdg-open"
// or "open" elsewhere). An opener that cannot start, or that ends with a failure (no program for
// such a file or address), raises an OSError.
void open_path(PathArg p);

// The most recently modified regular file directly in the folder with exactly this extension (with or
// without its dot, case-sensitive) and no "~" in its name; no value when there is none or no folder.
std::optional<path> get_latest_file(PathArg folder, std::string_view extension);

}  // namespace velto::fs
