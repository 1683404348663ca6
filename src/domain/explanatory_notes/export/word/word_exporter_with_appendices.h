#pragma once
// The Word exporter of notes with lettered appendices: after the sections, a page break and every
// appendix of the content tree's `appendices`, each ending with a page break.

#include "domain/explanatory_notes/export/word/word_exporter.h"

namespace velto::notes {

class WordExporterWithAppendices : public WordExporter {
 public:
  using WordExporter::WordExporter;

 protected:
  void write_after_sections(const Node& content) override;

 private:
  void write_appendix(const Node& appendix);
  void write_appendix_table(const Node& entry);
  void write_appendix_figure(const Node& entry);
  void write_appendix_subsection(const Node& entry);
};

}  // namespace velto::notes
