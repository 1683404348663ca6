#pragma once
// What the run-completion window shows: the end text, the run folder and the final messages of the
// run grouped by category in the order the calculation service read them.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto {

struct CalcMessageRecord {
  std::string source;   // "Источник"
  std::string message;  // "Сообщение"
  bool operator==(const CalcMessageRecord&) const = default;
};

using CalcMessagesByCategory = std::vector<std::pair<std::string, std::vector<CalcMessageRecord>>>;

// The completion window's title.
inline const char* calc_finished_title(bool stopped) { return stopped ? "Расчет прерван" : "Расчет выполнен успешно"; }

struct CalcFinishedInfo {
  std::string message;
  std::optional<std::filesystem::path> results_dir;
  std::optional<CalcMessagesByCategory> calc_messages_by_category;
  bool stopped = false;  // the run was stopped by the user

  const char* title() const { return calc_finished_title(stopped); }
};

}  // namespace velto
