#include "infrastructure/dxf/dxf_structure_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "core/text/strings.h"

namespace velto::dxf {
namespace {

constexpr int kMaxGroupCode = 1071;

// Group codes of element counts the library allocates arrays for (vertices, knots, loops, ...).
bool is_count_code(int code) { return (code >= 72 && code <= 76) || (code >= 90 && code <= 93); }

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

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

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

std::string at_line(std::size_t number) { return "строка " + std::to_string(number) + ": "; }

}  // namespace

std::optional<std::string> find_structure_fault(std::string_view text) {
  std::optional<long long> total_lines;  // counted at the first count group
  LineReader reader(text);
  std::string_view code_line, value_line;
  bool section_starts = false;
  bool geometry_section = false;  // ENTITIES or BLOCKS
  while (reader.next(code_line)) {
    if (code_line.size() > kMaxDxfLineBytes) return at_line(reader.number()) + "слишком длинная строка";
    const std::string_view code_text = text::strip(code_line);
    int code = -1;
    const auto [end, error] = std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
    if (code_text.empty() || error != std::errc() || end != code_text.data() + code_text.size() || code < 0 ||
        code > kMaxGroupCode)
      return at_line(reader.number()) + "код группы «" + std::string(code_text.substr(0, 40)) + "» не число от 0 до " +
             std::to_string(kMaxGroupCode);
    if (!reader.next(value_line)) return "файл обрывается после кода группы в строке " + std::to_string(reader.number());
    if (value_line.size() > kMaxDxfLineBytes) return at_line(reader.number()) + "слишком длинная строка";
    const bool counts = geometry_section && is_count_code(code);
    if (code != 0 && code != 2 && !counts) continue;
    const std::string_view value = text::strip(value_line);
    if (code == 0 && value == "EOF") return std::nullopt;
    if (code == 0) {
      section_starts = value == "SECTION";
      if (value == "ENDSEC") geometry_section = false;
    } else if (code == 2 && section_starts) {
      geometry_section = value == "ENTITIES" || value == "BLOCKS";
      section_starts = false;
    }
    if (counts) {
      if (!total_lines) total_lines = std::count(text.begin(), text.end(), '\n');
      long long count = 0;
      const auto [count_end, count_error] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (count_error == std::errc() && count > *total_lines)
        return at_line(reader.number()) + "число элементов " + std::string(value) + " больше, чем может быть в файле";
    }
  }
  return "нет конца файла (EOF): файл обрезан";
}

}  // namespace velto::dxf
