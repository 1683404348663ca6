#pragma once
// Raw numbering definitions of the numbering part (w:abstractNum and w:num elements). New abstract
// definitions go before the first w:num and new instances at the end, so that every w:abstractNum
// precedes every w:num as the schema requires.

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {

struct NumberingLevel {
  int start = 1;
  std::string number_text;  // "%1.", "%1.%2.", ...
  const FontSettings* font = nullptr;
};

// One more than the largest id of that kind in the part, or 1.
int next_abstract_num_id(pugi::xml_node numbering);
int next_num_id(pugi::xml_node numbering);

// A decimal heading list: one w:lvl per level, blank after the number, no indents, no restart
// element (deeper levels restart after every heading of a higher level).
void insert_abstract_num(pugi::xml_node numbering, int abstract_id, const std::vector<NumberingLevel>& levels);
// The one-level list of the main text, numbers "%1." at a first-line indent of `indent_twips`.
void insert_body_list_abstract_num(pugi::xml_node numbering, int abstract_id, int indent_twips,
                                   const FontSettings& font);
// An instance of an abstract definition, optionally restarting level 0 at a value.
void append_num(pugi::xml_node numbering, int num_id, int abstract_id, std::optional<int> start_override);

}  // namespace velto::notes
