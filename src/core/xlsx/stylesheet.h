#pragma once
// The workbook's style sheet ("xl/styles.xml"). Existing entries keep their positions, so every
// style index used by an untouched sheet stays valid; new combinations are appended once each.

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/xlsx/style.h"

namespace velto::xlsx {

class Stylesheet {
 public:
  static Stylesheet parse(std::string_view xml);
  // The style sheet of a new workbook: Calibri 11, no fill, no border, the "Normal" cell style.
  static Stylesheet blank();

  Stylesheet(Stylesheet&&) noexcept = default;
  Stylesheet& operator=(Stylesheet&&) noexcept = default;

  std::string to_xml() const;
  bool changed() const { return changed_; }

  std::size_t size() const { return xfs_.size(); }
  // The formatting of a cell format; an index past the end gives the default format.
  Style style(StyleId id) const;
  // Index of a cell format with exactly that formatting, appended when new.
  StyleId intern(const Style& style);
  // Number format code of a cell format.
  std::string number_format(StyleId id) const;
  // Whether a cell format shows numbers as dates or times.
  bool is_date(StyleId id) const;

 private:
  Stylesheet() = default;
  void index_document();
  // The section of that name, created at its place in the section order when absent.
  pugi::xml_node container(std::string_view name);
  unsigned intern_node(std::vector<pugi::xml_node>& nodes, std::unordered_map<std::string, unsigned>& ids,
                       std::string_view container_name, const std::string& xml);
  unsigned intern_number_format(const std::string& code);
  void build_maps();

  // Held by pointer: the entry nodes below must stay valid when the style sheet moves.
  std::unique_ptr<pugi::xml_document> doc_ = std::make_unique<pugi::xml_document>();
  std::string prefix_;
  std::vector<pugi::xml_node> fonts_, fills_, borders_, xfs_;
  std::unordered_map<unsigned, std::string> custom_formats_;
  std::unordered_map<std::string, unsigned> font_ids_, fill_ids_, border_ids_, xf_ids_, format_ids_;
  bool maps_built_ = false;
  mutable std::vector<signed char> date_cache_;
  bool changed_ = false;
};

}  // namespace velto::xlsx
