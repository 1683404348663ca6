#pragma once
// One parsed command line: the name (with an optional "*"), a parameter block in "[...]", a
// condition block in "{...}" (an optional "*" before "}" makes it a repeat condition) and a
// comment from "#". Only the name or the parameter block is required; a line of parameters only
// is the command "изменить".

#include <optional>
#include <string>
#include <string_view>

#include "core/value/value.h"

namespace velto::rastr {

struct RecognizeCommand {
  // Parses a line; the bracket and empty-line errors are ValueErrors naming the line.
  explicit RecognizeCommand(std::string_view line);
  // The same for a cell value: anything but text fails with "Не является строкой: {value}".
  static RecognizeCommand from_value(const Value& value);

  std::string command;          // the line as passed in, comment included
  std::string name_fun;         // empty for a blank or comment-only line
  std::string parameters_fun;   // the parameter block, trimmed
  // The condition block; cleared (no value) by the edit command once the runner has evaluated it.
  std::optional<std::string> conditions = std::string();
  bool multi = false;            // a "*" stood in the name
  bool cycle_condition = false;  // the condition ended with "*"

  bool recognised() const { return !name_fun.empty(); }
  const std::string& str() const { return command; }
};

}  // namespace velto::rastr
