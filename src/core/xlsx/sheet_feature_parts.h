#pragma once
// What the features of a worksheet (tables, colour scales, charts, comments) keep between reading the
// sheet and writing it: the parts the sheet already owns and the features added since.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/sheet_features.h"

namespace velto::xlsx {

struct SheetFeatureParts {
  struct NewTable {
    std::string name;
    std::uint32_t id = 0;
    TableSpec spec;
    std::vector<std::string> columns;
  };
  struct Comment {
    CellRef cell;
    std::string author;
    std::string text;
  };

  std::vector<std::string> table_relationships;  // ids of the sheet's table parts
  std::vector<NewTable> new_tables;
  std::vector<std::pair<std::string, ColorScale>> new_color_scales;  // range text, scale
  int max_priority = 0;                      // highest priority of the conditional formats read
  std::string drawing_relationship;          // id of the <drawing> element's part, empty when none
  std::string legacy_drawing_relationship;   // id of the <legacyDrawing> element's part
  std::vector<LineChart> new_charts;
  std::size_t existing_charts = 0;
  bool comments_loaded = false;              // comments are read on first use
  std::vector<Comment> comments;
  bool comments_changed = false;
};

}  // namespace velto::xlsx
