#pragma once
// Prepares a fresh note document: page size and margins, the default font, the five named heading
// styles, the multilevel heading numbering (a base list and one list per start value 2 to 9) and
// the numbered list of the main text.

#include <map>
#include <optional>
#include <string_view>

#include "core/docx/document.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {

struct HeadingStyleDef {
  std::string_view style_name;
  HeadingStyle StyleSettings::*member;
  std::optional<int> outline_level;  // zero-based, as written to the file
  std::string_view based_on;
};

struct NumberingLevelDef {
  int level_index;
  std::string_view number_text;
  HeadingStyle StyleSettings::*run_style;
};

extern const HeadingStyleDef HEADING_STYLE_DEFS[5];
extern const NumberingLevelDef NUMBERING_LEVEL_DEFS[3];

class DocumentSetup {
 public:
  DocumentSetup(docx::Document& document, const StyleSettings& style_settings);

  // Runs once per document, before any content. Numbering that cannot be set up is logged and left
  // out (its ids stay empty); a bad colour or a missing "Normal" style fails.
  void setup(int heading_start_from = 1);

  // Instance a section uses to start its level-1 headings at `value`: the start value's own list for
  // 2 to 9, the base list otherwise.
  std::optional<int> get_heading_num_id_for_start(std::optional<int> value) const;

  std::optional<int> heading_num_id() const { return heading_num_id_; }
  std::optional<int> heading_num_id_start_3() const { return instance_for(3); }
  std::optional<int> heading_num_id_start_4() const { return instance_for(4); }
  std::optional<int> heading_num_id_start_5() const { return instance_for(5); }
  std::optional<int> body_list_num_id() const { return body_list_num_id_; }

 private:
  void setup_page();
  void setup_default_font();
  void setup_heading_styles();
  void setup_heading_numbering(int heading_start_from);
  void setup_body_list();
  std::optional<int> instance_for(int start) const;

  docx::Document& document_;
  const StyleSettings& settings_;
  std::optional<int> heading_num_id_;
  std::map<int, int> start_num_ids_;
  std::optional<int> body_list_num_id_;
};

}  // namespace velto::notes
