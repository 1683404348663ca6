/*
 * Numbers the tables an option writes for an appendix and hands out workbook paths that do not
 * collide within the process. A pattern has to be set before numbers or records are requested,
 * while build_path_xl works without one. Path claims sit in one process-wide map that holds only a
 * weak reference to the owner token, so a claim lapses once nothing holds that token.
 */
#include "domain/explanatory_notes/core/appendix_name_tables.h"

#include <algorithm>

#include <fmt/format.h>

#include <map>
#include <mutex>

#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/text/path_text.h"

namespace velto::notes {
namespace {

// Workbook names handed out in this process, by the object they were given to.
class NameClaims {
 public:
  // `wanted`, or the first free variant of it, claimed for `owner`.
  std::filesystem::path claim(const std::filesystem::path& wanted, const std::shared_ptr<const char>& owner) {
    // Held for the whole search, so two threads cannot both find the same candidate free before
    // either has claimed it.
    std::lock_guard lock(mutex_);
    for (int n = 0;; ++n) {
      std::filesystem::path candidate = wanted;
      if (n > 0) {
        std::filesystem::path name = wanted.stem();
        name += fmt::format("({})", n);
        name += wanted.extension();
        candidate = wanted.parent_path() / name;
      }
      auto it = claims_.find(candidate);
      const bool alive = it != claims_.end() && !it->second.expired();
      // The same owner gets its earlier path back even after its file has been written, so
      // repeated calls do not drift to a new suffix.
      if (alive && it->second.lock() == owner) return candidate;
      std::error_code error;
      if (alive || std::filesystem::exists(candidate, error)) continue;
      // Also replaces an expired claim whose file is absent. If another owner holds "T.xlsx" and
      // "T(1).xlsx" is on disk, the loop reaches n = 2 and claims "T(2).xlsx".
      claims_[candidate] = owner;
      return candidate;
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::filesystem::path, std::weak_ptr<const char>> claims_;
};

NameClaims& claims() {
  static NameClaims instance;
  return instance;
}

}  // namespace

AppendixNameTables::AppendixNameTables() : owner_(std::make_shared<const char>('\0')) {}

void AppendixNameTables::set_pattern(std::string_view pattern_raw, std::string_view source) {
  // Parsed into a local first, so a pattern that throws leaves the old pattern and counter
  // untouched.
  NameTablePattern parsed(pattern_raw, source);
  pattern_ = std::move(parsed);
  counter_.reset();
}

void AppendixNameTables::require_pattern() const {
  if (!pattern_) throw ValueError("Шаблон имени таблицы не инициализирован");
}

std::int64_t AppendixNameTables::next_num() {
  require_pattern();
  counter_ = counter_ ? *counter_ + 1 : pattern_->start_num_table();
  return *counter_;
}

void AppendixNameTables::continue_after(std::int64_t last) {
  require_pattern();
  const std::int64_t before_start = pattern_->start_num_table() - 1;
  // The counter holds the last number given, hence the start minus one as the floor, and it never
  // moves back. With start 1 and last 4 the next number is 5; with start 10 and last 4 it is 10.
  counter_ = std::max({last, before_start, counter_.value_or(before_start)});
}

std::shared_ptr<AppendixTableInfo> AppendixNameTables::get_now_table() {
  require_pattern();
  tables_info.push_back(std::make_shared<AppendixTableInfo>());
  return tables_info.back();
}

const NameTablePattern& AppendixNameTables::get_pattern() const {
  require_pattern();
  return *pattern_;
}

std::string AppendixNameTables::build_path_xl(const std::filesystem::path& run_folder, const std::string& nums_tables,
                                              const std::string& end_name, const std::string& litter_appendix,
                                              const std::string& subfolder) {
  std::string name = "Таблицы " + nums_tables + " " + end_name;
  if (!litter_appendix.empty()) name = "Приложение " + litter_appendix + " " + name;
  // The extension is added after cleaning, so safe_name_part works on the bare name only.
  name = fs::safe_name_part(name) + ".xlsx";
  std::filesystem::path folder = run_folder;
  if (!subfolder.empty()) {
    folder /= text::to_path(fs::safe_name_part(subfolder));
    std::filesystem::create_directories(folder);
  }
  return text::path_text(claims().claim(folder / text::to_path(name), owner_));
}

}  // namespace velto::notes
