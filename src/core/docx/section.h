#pragma once
// Section properties: page size and margins of a run of pages. A landscape page is written by its
// size alone (width greater than height), without the orientation attribute.

#include <pugixml.hpp>

#include "core/docx/length.h"

namespace velto::docx {

enum class SectionStart { new_page, continuous };

struct PageMargins {
  Length top, bottom, left, right;
};

class Section {
 public:
  explicit Section(pugi::xml_node sect_pr) : node_(sect_pr) {}

  Length page_width() const;
  Length page_height() const;
  void set_page_size(Length width, Length height);
  PageMargins margins() const;
  void set_margins(const PageMargins& margins);
  // Page width less the left and right margins.
  Length usable_width() const;
  SectionStart start() const;
  void set_start(SectionStart start);

  pugi::xml_node node() const { return node_; }

 private:
  pugi::xml_node node_;
};

}  // namespace velto::docx
