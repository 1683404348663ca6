/*
 * Collects DXF output in a string as pairs of lines, a group code and then its value. Each
 * override formats its value and passes through group_code and value_line, in that order, so the
 * pairs stay in step. The methods are const to match the base class, and the string is therefore
 * mutable.
 */
#include "engine/graphics/dxf_text_writer.h"

#include <array>
#include <charconv>
#include <string_view>

namespace velto::engine {

namespace {

// The library formats reals into a buffer of this size, cutting longer ones.
constexpr std::size_t kRealBuffer = 256;

// A real as the library writes it: 16 decimals, then trailing zeros cut down to one decimal.
std::string_view real_text(double value, std::array<char, 512>& buffer) {
  // The longest double in this form has a sign, 309 digits, a point and 16 decimals, 327
  // characters in all, so the buffer holds it.
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, 16);
  std::string_view text(buffer.data(), error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0);
  if (text.size() > kRealBuffer - 1) text = text.substr(0, kRealBuffer - 1);
  const auto dot = text.find('.');
  // A huge number may lose its point to the cut above; there are then no decimals to trim.
  if (dot == std::string_view::npos) return text;
  // Starts by keeping one decimal and extends to the last one that is not zero: 2.5000 becomes 2.5
  // and 3.0000 becomes 3.0.
  std::size_t keep = dot + 2;
  for (std::size_t i = dot + 1; i < text.size(); ++i)
    if (text[i] != '0') keep = i + 1;
  return keep < text.size() ? text.substr(0, keep) : text;
}

}  // namespace

DxfTextWriter::DxfTextWriter(DL_Codes::version version) : DL_WriterA("", version) { text_.reserve(1 << 20); }

void DxfTextWriter::group_code(int gc) const {
  // Pads to three columns: 0 takes two spaces, 62 one and 420 none.
  text_ += gc < 10 ? "  " : gc < 100 ? " " : "";
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, gc).ptr;
  text_.append(digits, end);
  text_ += '\n';
}

void DxfTextWriter::value_line(std::string_view value) const {
  text_ += value;
  text_ += '\n';
}

void DxfTextWriter::dxfReal(int gc, double value) const {
  std::array<char, 512> buffer;
  group_code(gc);
  value_line(real_text(value, buffer));
}

void DxfTextWriter::dxfInt(int gc, int value) const {
  char digits[16];
  group_code(gc);
  value_line({digits, std::to_chars(digits, digits + sizeof digits, value).ptr});
}

void DxfTextWriter::dxfHex(int gc, int value) const {
  char digits[16];
  // The cast writes a negative value as its unsigned bit pattern, without a minus sign. to_chars
  // gives small letters, so 255 comes out as ff and the loop makes it FF.
  auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(value), 16).ptr;
  for (char* c = digits; c != end; ++c)
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  group_code(gc);
  value_line({digits, end});
}

void DxfTextWriter::dxfString(int gc, const char* value) const {
  group_code(gc);
  // A null pointer still writes an empty value line; leaving it out would make the next group code
  // read as this value.
  value_line(value ? std::string_view(value) : std::string_view());
}

void DxfTextWriter::dxfString(int gc, const std::string& value) const {
  group_code(gc);
  value_line(value);
}

}  // namespace velto::engine
