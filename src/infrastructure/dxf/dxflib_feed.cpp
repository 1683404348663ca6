#include "infrastructure/dxf/dxflib_feed.h"

#include <charconv>
#include <string_view>


namespace velto::dxf {
namespace {

enum class Kind { other, line, circle_or_arc, text, polyline_part };

Kind kind_of(std::string_view type) {
  if (type == "LINE") return Kind::line;
  if (type == "CIRCLE" || type == "ARC") return Kind::circle_or_arc;
  if (type == "TEXT") return Kind::text;
  if (type == "LWPOLYLINE" || type == "POLYLINE" || type == "VERTEX" || type == "SEQEND") return Kind::polyline_part;
  return Kind::other;
}

// Groups of an entity of this kind that no callback of the reader uses.
bool unread(Kind kind, int code) {
  if (kind == Kind::other) return false;
  // handle, subclass marker, line-type scale, line weight
  if (code == 5 || code == 100 || code == 48 || code == 370) return true;
  switch (kind) {
    case Kind::line:
      return code == 30 || code == 31;
    case Kind::circle_or_arc:
      return code == 30;
    case Kind::text:  // Z, alignment point, width factor, oblique angle, style, mirroring, justification
      return code == 30 || code == 11 || code == 21 || code == 31 || code == 41 || code == 51 || code == 7 ||
             (code >= 71 && code <= 73);
    default:
      return false;
  }
}

// A line as the library sees it: without the spaces, tabs and line ends it strips.
std::string_view library_stripped(std::string_view line) {
  const auto begin = line.find_first_not_of(" \t");
  const auto last = line.find_last_not_of(" \t\r\n");
  if (begin == std::string_view::npos || last == std::string_view::npos) return {};
  return line.substr(begin, last + 1 - begin);
}

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // The next line with its end of line.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const auto end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 1;
    line = text_.substr(pos_, stop - pos_);
    pos_ = stop;
    return true;
  }
  std::string_view rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

DxflibFeed make_dxflib_feed(std::string_view text) {
  DxflibFeed feed;
  feed.text.reserve(text.size());
  Lines lines(text);
  std::string_view code_line, value_line;
  bool section_starts = false, in_entities = false;
  Kind kind = Kind::other;
  while (lines.next(code_line)) {
    if (!lines.next(value_line)) {
      feed.text.append(code_line);
      break;
    }
    const std::string_view code_text = library_stripped(code_line), value = library_stripped(value_line);
    int code = -1;
    std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
    if (code == 0) {
      ++feed.objects;
      if (value == "LWPOLYLINE") feed.light_polylines.push_back(true);
      if (value == "POLYLINE") feed.light_polylines.push_back(false);
      section_starts = value == "SECTION";
      if (value == "ENDSEC") in_entities = false;
    } else if (code == 2 && section_starts) {
      in_entities = value == "ENTITIES";
      section_starts = false;
    }
    // The library starts a new record at group 9 as well as at group 0.
    if (code == 0 || code == 9) kind = in_entities ? kind_of(value) : Kind::other;
    if (in_entities && unread(kind, code)) continue;
    feed.text.append(code_line);
    feed.text.append(value_line);
  }
  feed.text.append(lines.rest());
  return feed;
}

}  // namespace velto::dxf
