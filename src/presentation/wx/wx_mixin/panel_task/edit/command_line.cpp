/*
 * Converts command text to records and back. read_line() separates the leading '#', the command
 * and the trailing comment, lets the recogniser parse the command, then decides whether the result
 * is a command, a raw comment or an unparsed line. The stored-text path also writes the record out
 * again and compares, so that text the record cannot hold is kept verbatim. The command names and
 * examples come from the rastr tables and are cached or searched here.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/command_line.h"

#include <algorithm>
#include <exception>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/recognize_command.h"

namespace velto::gui {
namespace {

std::string first_line(std::string_view message) {
  return std::string(text::strip(message.substr(0, message.find('\n'))));
}

// The body comes without its leading '#'. The record is marked disabled, so to_line() puts "# "
// back in front.
CommandData raw_comment(std::string_view body) {
  CommandData record;
  record.name_fun = std::string(body);
  record.disabled = true;
  record.is_raw_comment = true;
  return record;
}

CommandData unparsed(std::string_view line, std::string_view message) {
  CommandData record;
  record.name_fun = std::string(line);
  record.is_unparsed = true;
  record.error = std::string(message);
  return record;
}

constexpr const char* LOST_TEXT_MESSAGE = "Текст вне блоков команды не распознан: строка сохраняется как есть.";

CommandData command_record(const rastr::RecognizeCommand& recognised, std::string comment, bool disabled) {
  CommandData record;
  record.name_fun = recognised.name_fun;
  record.multi = recognised.multi;
  record.params = recognised.parameters_fun;
  record.condition = recognised.conditions.value_or(std::string());
  // The star of a cyclic condition is kept inside the braces: condition "x" is stored as "x*" and
  // written as "{x*}".
  if (recognised.cycle_condition) record.condition += '*';
  record.comment = std::move(comment);
  record.disabled = disabled;
  return record;
}

std::string compact(std::string_view text) { return text::to_lower(text::remove_whitespace(text)); }

// Whether writing the record drops text of the line (text after a block, a star after the braces):
// the two agree but for blanks, letter case and the name of a line of parameters only.
bool loses_text(std::string_view command, const CommandData& record) {
  std::string expected = compact(command);
  if (!record.comment.empty()) expected += "#" + compact(record.comment);
  const std::string written = compact(record.to_line_active());
  // If the recogniser ignores the tail of "удалить {x} лишнее", the written form is "удалить{x}"
  // against the expected "удалить{x}лишнее", so text is lost. The second comparison accepts
  // "[a=1]" written with the recognised name in front.
  return written != expected && written != compact(record.name_fun) + expected;
}

// `keep_unparsed`: an active line that does not parse is kept instead of dropped.
std::optional<CommandData> read_line(std::string_view raw, bool keep_unparsed) {
  std::string_view line = text::strip(raw);
  if (line.empty()) return std::nullopt;
  // Kept with its original wording for unparsed(), because line and command are cut down further
  // below.
  const std::string_view as_stored = line;
  bool disabled = false;
  if (line.front() == '#') {
    line = text::strip(line.substr(1));
    disabled = true;
    if (line.empty()) return std::nullopt;
  }
  const std::string_view body = line;
  std::string_view command = line;
  std::string comment;
  // Only the first '#' separates the comment; later ones belong to its text. In "# удалить {x} #
  // y" the leading mark is already gone, so "y" is the comment.
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    command = text::strip(line.substr(0, hash));
    comment = std::string(text::strip(line.substr(hash + 1)));
  }
  // "## note" arrives here as "# note" with nothing before the mark, and is kept whole as a raw
  // comment.
  if (command.empty()) {
    if (disabled) return raw_comment(body);
    return std::nullopt;
  }
  std::optional<rastr::RecognizeCommand> recognised;
  std::string error;
  // The recogniser may throw on malformed text. The message is kept for the record, and one bad
  // line does not stop the reading of the others.
  try {
    recognised.emplace(command);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!recognised || recognised->name_fun.empty()) {
    if (disabled) return raw_comment(body);
    if (keep_unparsed) return unparsed(as_stored, first_line(error));
    return std::nullopt;
  }
  // A disabled line may be plain prose that happens to parse, so it counts as a switched-off
  // command only if its name is known.
  if (disabled && !KNOWN_CMDS_LOWER().contains(recognised->name_fun)) return raw_comment(body);
  CommandData record = command_record(*recognised, std::move(comment), disabled);
  if (keep_unparsed && loses_text(command, record)) {
    if (disabled) return raw_comment(body);
    return unparsed(as_stored, LOST_TEXT_MESSAGE);
  }
  return record;
}

}  // namespace

std::string CommandData::to_line_active() const {
  // Both kinds hold their complete text in name_fun, so no blocks are added. Otherwise the parts
  // follow in a fixed order, for example "удалить* {x}  # y".
  if (is_raw_comment || is_unparsed) return name_fun;
  std::string line = name_fun;
  if (multi) line += '*';
  if (!params.empty()) line += " [" + params + "]";
  if (!condition.empty()) line += " {" + condition + "}";
  if (!comment.empty()) line += "  # " + comment;
  return line;
}

std::string CommandData::to_line() const {
  // Tested before disabled, so an unparsed line goes back exactly as it was stored, with no mark
  // added.
  if (is_unparsed) return name_fun;
  if (disabled) return "# " + to_line_active();
  return to_line_active();
}

const std::set<std::string>& KNOWN_CMDS_LOWER() {
  // Built on the first call and reused afterwards, so commands registered later would not appear.
  static const std::set<std::string> names = [] {
    std::set<std::string> lower;
    for (const std::string& key : rastr::get_commands().keys()) lower.insert(text::to_lower(key));
    return lower;
  }();
  return names;
}

const std::vector<std::string>& ALL_CMD_NAMES() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> sorted;
    for (const auto& [name, examples] : rastr::COMMANDS_EXAMPLE()) sorted.push_back(name);
    std::sort(sorted.begin(), sorted.end());  // UTF-8 byte order is code-point order
    return sorted;
  }();
  return names;
}

std::vector<std::string> command_examples(std::string_view name) {
  // The name must match exactly, including letter case; an unknown name gives an empty list.
  for (const auto& [command, examples] : rastr::COMMANDS_EXAMPLE())
    if (command == name) return examples;
  return {};
}

std::string join_active_lines(const std::vector<CommandData>& records) {
  std::vector<std::string> lines;
  for (const CommandData& record : records)
    if (!record.disabled) lines.push_back(record.to_line_active());
  return text::join(lines, "\n");
}

std::optional<CommandData> from_line(std::string_view raw) { return read_line(raw, false); }

std::optional<CommandData> from_stored_line(std::string_view raw) { return read_line(raw, true); }

std::vector<CommandData> read_command_text(std::string_view text) {
  std::vector<CommandData> records;
  for (const std::string& line : text::split_lines(text))
    if (auto record = from_stored_line(line)) records.push_back(std::move(*record));
  return records;
}

}  // namespace velto::gui
