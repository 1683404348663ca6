#pragma once
// One row of the filter editor as a record and its filter line: "{condition}", an optional comment
// after two blanks and "# ", and "# " in front of a commented-out row.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::gui {

struct FilterData {
  std::string condition;  // without the braces, trimmed
  std::string comment;    // trimmed, may be empty
  bool disabled = false;

  std::string to_line() const;
  // A record, or nothing for a blank line, a note line or a line without a braced condition.
  static std::optional<FilterData> from_line(std::string_view text);

  bool operator==(const FilterData&) const = default;
};

// A stored line as the editor keeps it: a record when writing it back loses nothing, else the
// line itself, written back as it stands.
struct FilterLine {
  std::optional<FilterData> data;
  std::string raw;

  std::string to_line() const { return data ? data->to_line() : raw; }
};

// The filter text's own rule: a "{" followed somewhere later by a "}".
std::optional<std::string> check_filter_braces(std::string_view text);

// Nothing for a blank line only.
std::optional<FilterLine> read_filter_line(std::string_view text);
// The lines of a stored filter text (any line ends).
std::vector<FilterLine> read_filter_text(std::string_view text);

}  // namespace velto::gui
