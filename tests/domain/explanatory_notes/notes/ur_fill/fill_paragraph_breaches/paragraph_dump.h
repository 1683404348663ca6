#pragma once
// Paragraph items of a section as one line each, so a golden list shows every flag: "[h3 nonum
// indent] text" for headings, "[b]" and "[i]" for bold and italic, no prefix for a plain item.

#include <string>
#include <vector>

#include "domain/explanatory_notes/core/base.h"

namespace velto::notes::test {

inline std::vector<std::string> dump(const SectionBase& section) {
  std::vector<std::string> out;
  const Node built = section.build();
  for (const Node& raw : built.list_at("paragraphs")) {
    std::vector<std::string> flags;
    if (const Node* level = raw.find("heading_level"); level && !level->is_null())
      flags.push_back("h" + level->to_text());
    if (raw.get("heading_no_numbering").truthy()) flags.push_back("nonum");
    if (raw.get("heading_indent_like_paragraph").truthy()) flags.push_back("indent");
    if (raw.get("list_number").truthy()) flags.push_back("num");
    if (raw.get("bold").truthy()) flags.push_back("b");
    if (raw.get("italic").truthy()) flags.push_back("i");
    std::string line;
    if (!flags.empty()) {
      line = "[";
      for (std::size_t n = 0; n < flags.size(); ++n) line += (n ? " " : "") + flags[n];
      line += "] ";
    }
    out.push_back(line + raw.text_at("text"));
  }
  return out;
}

}  // namespace velto::notes::test
