/*
 * Exports a note with its sections put in number order and its appendices added to the content
 * tree. Sections are built first, because the sort reads titles and numbers from the built
 * entries, and the stored section list keeps its own order. Entries without a number travel with
 * the numbered one before them.
 */
#include "domain/explanatory_notes/core/base_with_appendices.h"

#include <algorithm>

#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::notes {

// A number in brackets at the start of the title wins over heading_number_value: "[12] Name" gives
// 12. Titles such as "[1a] Name", or with no closing bracket, fall back to the value, and without
// an integer there the result is empty.
std::optional<std::int64_t> _get_section_number(const Node& section_entry) {
  const std::string raw_title = section_entry.text_at("title");
  const std::string_view title = text::strip(raw_title);
  if (title.size() > 2 && title.front() == '[') {
    const auto close = title.find(']');
    const std::string_view digits = title.substr(1, close == std::string_view::npos ? 0 : close - 1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return text::try_parse_int(digits);
  }
  const Node& value = section_entry.get("heading_number_value");
  if (value.is_int()) return value.as_int();
  return std::nullopt;
}

std::vector<Node> _sort_sections_by_title_number(std::vector<Node> section_entries) {
  std::vector<Node> conclusions;
  std::vector<Node> rest;
  for (Node& entry : section_entries) {
    const std::string raw_title = entry.text_at("title");
    const std::string_view title = text::strip(raw_title);
    (title.substr(0, std::string_view("Заключение").size()) == "Заключение" ? conclusions : rest)
        .push_back(std::move(entry));
  }

  std::vector<Node> leading;
  std::vector<std::pair<std::int64_t, std::vector<Node>>> blocks;
  for (Node& entry : rest) {
    if (const auto number = _get_section_number(entry))
      blocks.push_back({*number, {}});
    // Entries before the first number stay in front. For A, [2], B, [1] the blocks are {[2], B}
    // and {[1]}, and the result is A, [1], [2], B.
    if (blocks.empty())
      leading.push_back(std::move(entry));
    else
      blocks.back().second.push_back(std::move(entry));
  }
  // The sort must be stable so that blocks sharing a number keep the order in which they were
  // added.
  std::stable_sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<Node> ordered = std::move(leading);
  for (auto& [number, block] : blocks)
    for (Node& entry : block) ordered.push_back(std::move(entry));
  for (Node& entry : conclusions) ordered.push_back(std::move(entry));
  return ordered;
}

std::filesystem::path ExplanatoryNoteWithAppendices::export_(IExporter& exporter,
                                                            const std::filesystem::path& output_path) {
  // Checked before anything is built, so a note that is not ready never reaches the exporter.
  require_exportable();
  std::vector<Node> built;
  for (const auto& section : sections) built.push_back(section->build());
  Node ordered = Node::list();
  for (Node& entry : _sort_sections_by_title_number(std::move(built))) ordered.push_back(std::move(entry));
  Node content = Node::map({{"metadata", metadata}, {"sections", ordered}, {"appendices", appendix_manager.build_all()}});
  return exporter.export_(content, output_path);
}

}  // namespace velto::notes
