#pragma once
// One row of the command editor as a record, and its line of the command text in both directions.
// The stored text is what the text-edit task runs line by line, so written lines must be lines the
// command language reads; reading accepts any text a task file may hold.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velto::gui {

struct CommandData {
  std::string name_fun;  // a raw comment or a kept line: the whole body
  bool multi = false;
  std::string params;     // without the brackets
  std::string condition;  // without the braces; a repeat "*" stays at its end
  std::string comment;    // without the "#"
  bool disabled = false;
  bool is_raw_comment = false;
  // An active line the recogniser refuses, kept verbatim in name_fun; `error` is its message.
  bool is_unparsed = false;
  std::string error;

  // The line without the disabled mark.
  std::string to_line_active() const;
  // The stored line: behind "# " when disabled.
  std::string to_line() const;

  bool operator==(const CommandData&) const = default;
};

// Every command name and alias of the command registry, lower case.
const std::set<std::string>& KNOWN_CMDS_LOWER();

// The command names of the example registry (no aliases), sorted by code points.
const std::vector<std::string>& ALL_CMD_NAMES();
// The example lines of a command name as registered; none for an unknown name.
std::vector<std::string> command_examples(std::string_view name);

// The active lines of the enabled records, joined by line feeds.
std::string join_active_lines(const std::vector<CommandData>& records);

// A command record, a raw comment, or nothing (blank lines, a lone "#", active lines that do not parse).
std::optional<CommandData> from_line(std::string_view raw);
// As from_line, but an active line that does not parse comes back as a kept line with the
// recogniser's message, so that the editor writes it back as it stands.
std::optional<CommandData> from_stored_line(std::string_view raw);

// The records of a stored command text (any line ends; blank lines vanish), kept lines included.
std::vector<CommandData> read_command_text(std::string_view text);

}  // namespace velto::gui
