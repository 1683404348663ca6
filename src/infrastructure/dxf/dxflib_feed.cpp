#include "infrastructure/dxf/dxflib_feed.h"

#include <charconv>
#include <string_view>

namespace velto::dxf {
namespace {

// A line as the library sees it: without the spaces, tabs and line ends it strips.
std::string_view library_stripped(std::string_view line) {
  line = line.substr(0, line.find('\0'));  // read as a C string
  std::size_t begin = 0, end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r' || line[end - 1] == '\n'))
    --end;
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  return line.substr(begin, end - begin);
}

bool is_zero(std::string_view value) { return value == "0" || value == "0.0"; }

enum class EntityKind { other, line, circle_or_arc, text, polyline_part };

EntityKind kind_of(std::string_view type) {
  if (type == "LINE") return EntityKind::line;
  if (type == "CIRCLE" || type == "ARC") return EntityKind::circle_or_arc;
  if (type == "TEXT") return EntityKind::text;
  if (type == "LWPOLYLINE" || type == "POLYLINE" || type == "VERTEX" || type == "SEQEND") return EntityKind::polyline_part;
  return EntityKind::other;
}

// Groups of an entity of this kind that no callback of the reader uses, or that only repeat the
// library's default (a single-line text's rotation of 0).
bool unread(EntityKind kind, int code, std::string_view value_line) {
  if (kind == EntityKind::other) return false;
  // handle, subclass marker, line-type scale, line weight
  if (code == 5 || code == 100 || code == 48 || code == 370) return true;
  switch (kind) {
    case EntityKind::line:
      return code == 30 || code == 31;
    case EntityKind::circle_or_arc:
      return code == 30;
    case EntityKind::text:  // Z, width factor, oblique angle, style, mirroring (justification is read)
      return code == 30 || code == 31 || code == 41 || code == 51 || code == 7 || code == 71 ||
             (code == 50 && is_zero(library_stripped(value_line)));
    default:
      return false;
  }
}

// The library keeps the arrays of a polyline, spline or leader, and the loops of a hatch, from one
// record to the next and hands them over again for a record that states no counts of its own:
// zero counts right after the record's start clear them.
std::string_view cleared_counts(std::string_view type) {
  if (type == "LWPOLYLINE") return "90\n0\n";
  if (type == "SPLINE") return "72\n0\n73\n0\n74\n0\n";
  if (type == "LEADER") return "76\n0\n";
  if (type == "HATCH") return "93\n0\n";
  return {};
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
  EntityKind kind = EntityKind::other;
  std::size_t kept_from = 0;  // start of the text not yet copied
  while (lines.next(code_line) && lines.next(value_line)) {
    const std::string_view code_text = library_stripped(code_line);
    int code = -1;
    std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
    // Only record starts and section names need the value.
    const std::string_view value = code == 0 || code == 2 || code == 9 ? library_stripped(value_line) : std::string_view();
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
    if (code == 0 || code == 9) {
      kind = in_entities ? kind_of(value) : EntityKind::other;
      if (const std::string_view cleared = cleared_counts(value); !cleared.empty()) {
        const auto record_start = static_cast<std::size_t>(value_line.data() - text.data()) + value_line.size();
        feed.text.append(text.substr(kept_from, record_start - kept_from));
        if (!feed.text.empty() && feed.text.back() != '\n') feed.text += '\n';
        feed.text.append(cleared);
        kept_from = record_start;
      }
    }
    if (in_entities && unread(kind, code, value_line)) {
      const auto group_start = static_cast<std::size_t>(code_line.data() - text.data());
      feed.text.append(text.substr(kept_from, group_start - kept_from));
      kept_from = group_start + code_line.size() + value_line.size();
    }
  }
  feed.text.append(text.substr(kept_from));
  return feed;
}

}  // namespace velto::dxf
