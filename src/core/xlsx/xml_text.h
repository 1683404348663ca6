#pragma once
// Text escaping of the XML the package layer writes, and the "_xHHHH_" escapes that spreadsheet
// strings use for characters XML cannot carry (control characters such as a carriage return).

#include <string>
#include <string_view>

namespace velto::xlsx {

// Appends `text` escaped for element content ("&", "<", ">"). Invalid UTF-8 becomes U+FFFD.
void append_escaped_text(std::string& out, std::string_view text);
// Appends `text` escaped for a double-quoted attribute value (also '"', tab and line breaks).
void append_escaped_attribute(std::string& out, std::string_view text);
// Appends a spreadsheet string for element content: control characters become "_xHHHH_",
// a literal "_xHHHH_" is protected as "_x005F_xHHHH_", then XML escaping.
void append_spreadsheet_text(std::string& out, std::string_view text);
// The same for an attribute value (table column names).
void append_spreadsheet_attribute(std::string& out, std::string_view text);
// The four white-space characters of XML.
inline bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Whether a text element needs xml:space="preserve": its text starts or ends with white space.
bool needs_space_preserve(std::string_view text);
// Undoes the "_xHHHH_" escapes of a spreadsheet string in place.
void decode_spreadsheet_escapes(std::string& text);

// Shortest text of a real that reads back as a real ("5.0", "0.1", "1e+16").
void append_real(std::string& out, double value);

}  // namespace velto::xlsx
