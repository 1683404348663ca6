#pragma once
// The one way a name made from user text (a title, a caption, a table or sheet name) becomes part of
// a file name or a sheet name: it stays a single name in the folder it is put in.

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::fs {

// Path separators, the characters Windows file names and sheet names may not hold (: * ? " < > | [ ])
// and control characters become "_", so do the dots of ".."; a lone "." becomes "_". Other text,
// Cyrillic included, stays as it is.
std::string safe_name_part(std::string_view text);

// The name itself when it has at most `max_length` characters; else its first characters, "~" and
// eight hex digits of a stable hash of the whole name, so that names differing only after the cut
// stay apart, in this run and in the next.
std::string cut_name(std::string_view name, std::size_t max_length);

inline constexpr std::size_t MAX_SHEET_NAME_LENGTH = 31;

// A sheet name from user text or model data that every workbook takes: safe_name_part, an apostrophe
// at either end becomes "_", an empty text "_", and a longer one is cut to 31 characters as cut_name
// cuts. The same text always gives the same sheet, so a sheet written again is replaced.
std::string safe_sheet_name(std::string_view text);

}  // namespace velto::fs
