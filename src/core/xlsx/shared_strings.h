#pragma once
// The workbook's shared string table ("xl/sharedStrings.xml"). Entries keep their indices, so cells of
// untouched sheets still find their texts; new texts are appended once each. Rich-text entries keep
// their runs as written.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velto::xlsx {

class SharedStrings {
 public:
  SharedStrings() = default;
  static SharedStrings parse(std::string_view xml);

  std::string to_xml() const;
  bool changed() const { return changed_; }

  std::size_t size() const { return texts_.size(); }
  // Plain text of an entry; throws FormatError for an index past the end.
  const std::string& text(std::uint32_t index) const;
  // Index of an entry with exactly this plain text, appended when new.
  std::uint32_t intern(std::string_view text);

 private:
  std::deque<std::string> texts_;                         // stable addresses for the index below
  std::unordered_map<std::uint32_t, std::string> rich_;   // entries written with runs, as <si> XML
  std::string namespaces_;                                // namespace declarations of the original root
  std::string prefix_;
  std::unordered_map<std::string_view, std::uint32_t> index_;
  bool index_built_ = false;
  bool changed_ = false;
};

}  // namespace velto::xlsx
