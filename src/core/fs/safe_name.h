#pragma once
// The one way a name made from user text (a title, a caption, a table or sheet name) becomes part of
// a file name or a sheet name: it stays a single name in the folder it is put in.

#include <string>
#include <string_view>

namespace velto::fs {

// Path separators, the characters Windows file names and sheet names may not hold (: * ? " < > | [ ])
// and control characters become "_", so do the dots of ".."; a lone "." becomes "_". Other text,
// Cyrillic included, stays as it is.
std::string safe_name_part(std::string_view text);

}  // namespace velto::fs
