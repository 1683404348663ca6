#pragma once
// The note that owns an appendix registry: it orders its sections by their numbers when exported and
// writes its lettered appendices after them.

#include <memory>
#include <optional>
#include <vector>

#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"

namespace velto::notes {

// The number of a section entry: "[n]" opening its title, else its whole heading_number_value.
std::optional<std::int64_t> _get_section_number(const Node& section_entry);

// Built sections in export order: those before the first numbered one, then blocks (a numbered
// section with the unnumbered ones after it) by number, then the "Заключение" sections.
std::vector<Node> _sort_sections_by_title_number(std::vector<Node> section_entries);

class ExplanatoryNoteWithAppendices : public ExplanatoryNoteBase {
 public:
  AppendixManager appendix_manager;

  void add_appendix(std::shared_ptr<AppendixBase> appendix) { appendix_manager.add_appendix(std::move(appendix)); }
  std::vector<std::shared_ptr<AppendixBase>> get_appendix(const std::string& letter) const {
    return appendix_manager.get_appendix(letter);
  }

  std::filesystem::path export_(IExporter& exporter, const std::filesystem::path& output_path) override;
};

}  // namespace velto::notes
