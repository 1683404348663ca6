#include "infrastructure/dxf/dxf_structure_check.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "core/text/strings.h"

namespace velto::dxf {
namespace {

constexpr int kMaxGroupCode = 1071;

// The group codes whose value the library takes, in a record of this type, as the size of an array
// it allocates and fills with zeros: vertices, knots, control and fit points.
bool allocates_by_count(std::string_view record_type, int code) {
  if (record_type == "LWPOLYLINE") return code == 90;
  if (record_type == "SPLINE") return code >= 72 && code <= 74;
  if (record_type == "LEADER") return code == 76;
  return false;
}

// A count as the library reads it: strtol over the line, cut to int.
long long library_count(std::string_view value_line) {
  return static_cast<int>(std::strtol(std::string(value_line).c_str(), nullptr, 10));
}

class DxfLines {
 public:
  explicit DxfLines(std::string_view text) : text_(text) {}

  // The next line without its line end.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const auto end = text_.find('\n', pos_);
    line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  std::size_t number() const { return number_; }
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

// A line as the library reads it, as a C string: what follows a zero byte is not there for it.
std::string_view as_c_string(std::string_view line) { return line.substr(0, line.find('\0')); }

std::string at_line(std::size_t number) { return "строка " + std::to_string(number) + ": "; }

// One record as the library sees it: from a group 0 or 9 to the next one. Every element the library
// allocates for stands in a group of its own, so the counts of a record may not add up to more
// than its groups; that also bounds the library's work by the length of the file.
class DxfRecord {
 public:
  void start(std::string_view type) {
    type_ = std::string(type);
    groups_ = 0;
    counted_ = 0;
    largest_ = 0;
  }
  void add(int code, std::string_view value_line, std::size_t line) {
    ++groups_;
    if (!allocates_by_count(type_, code)) return;
    const long long count = library_count(value_line);
    if (count <= 0) return;
    counted_ += count;
    if (count > largest_) {
      largest_ = count;
      largest_line_ = line;
    }
  }
  std::optional<std::string> fault() const {
    if (counted_ <= groups_) return std::nullopt;
    return at_line(largest_line_) + "число элементов " + std::to_string(largest_) + " в записи " + type_ +
           " больше, чем может быть в файле";
  }

 private:
  std::string type_;
  long long groups_ = 0, counted_ = 0, largest_ = 0;
  std::size_t largest_line_ = 0;
};

}  // namespace

DxfStructure check_dxf_structure(std::string_view text) {
  DxfLines lines(text);
  DxfRecord record;
  std::string_view code_line, value_line;
  const auto refused = [](std::string fault) { return DxfStructure{0, std::move(fault)}; };
  while (lines.next(code_line)) {
    if (code_line.size() > kMaxDxfLineBytes) return refused(at_line(lines.number()) + "слишком длинная строка");
    const std::string_view code_text = text::strip(as_c_string(code_line));
    int code = -1;
    const auto [end, error] = std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
    if (code_text.empty() || error != std::errc() || end != code_text.data() + code_text.size() || code < 0 ||
        code > kMaxGroupCode)
      return refused(at_line(lines.number()) + "код группы «" + std::string(code_text.substr(0, 40)) +
                     "» не число от 0 до " + std::to_string(kMaxGroupCode));
    if (!lines.next(value_line))
      return refused("файл обрывается после кода группы в строке " + std::to_string(lines.number()));
    if (value_line.size() > kMaxDxfLineBytes) return refused(at_line(lines.number()) + "слишком длинная строка");
    if (code != 0 && code != 9) {
      record.add(code, value_line, lines.number());
      continue;
    }
    if (auto fault = record.fault()) return refused(std::move(*fault));
    const std::string_view value = text::strip(as_c_string(value_line));
    if (code == 0 && value == "EOF") return {lines.position(), std::nullopt};
    record.start(value);
  }
  if (auto fault = record.fault()) return refused(std::move(*fault));
  return refused("нет конца файла (EOF): файл обрезан");
}

}  // namespace velto::dxf
