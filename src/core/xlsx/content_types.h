#pragma once
// "[Content_Types].xml": the content type of every part, by extension or by part name.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velto::xlsx {

class ContentTypes {
 public:
  static ContentTypes parse(std::string_view xml);
  std::string to_xml() const;

  // Content type of a part ("xl/workbook.xml"), "" when none applies.
  std::string type_of(std::string_view part) const;
  void set_override(std::string_view part, std::string_view type);
  void remove_override(std::string_view part);
  // Adds a default for an extension unless one exists.
  void ensure_default(std::string_view extension, std::string_view type);

 private:
  std::vector<std::pair<std::string, std::string>> defaults_;   // lower-case extension, type
  std::vector<std::pair<std::string, std::string>> overrides_;  // part name with leading "/", type
};

}  // namespace velto::xlsx
