#pragma once
// What the per-model tables of the panel "БРМ" share: each model's rows are stored by
// `save_to_db(rm, selection)` in its child process and written as a sheet by `save_to_xl(...)` at the
// end of the run; both are class operations of the derived table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/sections/brm_section_data.h"

namespace velto::brm {

// A Word table of the note: the table item with one header row (Node of the note's content tree).
using WordTable = notes::Node;
using notes::WordTablesByYear;

class TablePivotLevelRM {
 public:
  // The name of the selection argument.
  static constexpr std::string_view KEY_SELECTION = "selection";

 protected:
  TablePivotLevelRM() = default;
};

// The year of a model name: the first whole word "20" and two digits (not glued to a letter, digit or
// underscore), 0 when there is none.
std::int64_t extract_year(std::string_view text);

// "{text} ({year} г)": the sheet name or title of one year's sheet.
std::string with_year(std::string_view text, std::int64_t year);

// A Word table item: one header row, the rows, the caption, the columns written bottom to top,
// repeated header row, no merges.
WordTable make_word_table(const notes::Node::List& header, notes::Node::List rows, std::string_view caption,
                          const notes::Node::List& vertical_text_columns = {});

}  // namespace velto::brm
