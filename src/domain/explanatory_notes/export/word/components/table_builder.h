#pragma once
// Writes the table items of a note (simple tables and tables with several header rows, merges,
// vertical header text and repeated header rows) with their captions above them, and the caption
// lines of figures.

#include <optional>
#include <string_view>

#include "core/docx/document.h"
#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/export/word/components/style_applier.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {

class TableBuilder {
 public:
  TableBuilder(docx::Document& document, const StyleSettings& style_settings, StyleApplier& style_applier);

  // The new table, or nothing when no table was written. A merge range outside the table or over
  // another merge fails (an IndexError or a ValueError).
  std::optional<docx::Table> add_table(const Node& table_item);
  // One caption line: runs of blanks made single, style "Заголовок 5", aligned left.
  docx::Paragraph add_caption(std::string_view text);

 private:
  std::optional<docx::Table> add_simple_table(const Node& item);
  std::optional<docx::Table> add_header_rows_table(const Node& item);
  docx::Table new_table(int rows, int columns);
  void write_cell(docx::Table& table, int row, int column, const Node& value, bool header);

  docx::Document& document_;
  const StyleSettings& settings_;
  StyleApplier& applier_;
};

}  // namespace velto::notes
