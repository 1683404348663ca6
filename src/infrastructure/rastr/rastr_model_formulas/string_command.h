#pragma once
// Runs text command lines on one model: each line is parsed, its condition checked (or repeated
// while it holds, at most MAX_CYCLE passes), and its command looked up in the registry and run.
// A mistyped name gets the closest registered name as a suggestion.

#include <string>
#include <string_view>

namespace velto::rastr {

class RastrModel;
struct RecognizeCommand;

class StringCommand {
 public:
  StringCommand() = delete;
  static constexpr int MAX_CYCLE = 1000;

  // Every line of the text in order; the non-empty reports joined by "\n". A failing line stops
  // the text with "Ошибка выполнения команды.\n[Команда: {line}\n]Причина: {reason}"; a report of
  // exactly "выход" stops it without running the later lines.
  static std::string many(RastrModel& model, std::string_view text);
  // One line; errors reach the caller unchanged.
  static std::string one(std::string_view line, RastrModel& model);

 private:
  static std::string run_with_cycle(RecognizeCommand& record, RastrModel& model);
  static bool condition_holds(const RecognizeCommand& record, RastrModel& model);
  static std::string run_action(RecognizeCommand& record, RastrModel& model);
};

}  // namespace velto::rastr
