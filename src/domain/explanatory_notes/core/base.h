#pragma once
// The base note with its life cycle (initialise, generate, validate, export), the section that holds
// paragraphs, tables, images and one level of subsections, and the simple table.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/core/interfaces.h"
#include "domain/explanatory_notes/core/note_configs.h"

namespace velto::notes {

class TableBase : public ITable {
 public:
  explicit TableBase(std::string caption = {}) : caption(std::move(caption)) {}

  std::string caption;
  std::vector<std::string> headers;
  Node::List rows;
  Node style = Node::map();

  // Replaces the header list.
  void add_header(const std::vector<std::string>& headers) override;
  // A ValueError when the row's length differs from a non-empty header list.
  void add_row(const Node::List& row_data) override;
  void apply_formatting(IFormatter& formatter) override;
  // caption, headers, rows, style.
  Node to_dict() const override;
};

// Page and heading options of a section.
struct SectionOptions {
  bool page_break_before = false;
  std::optional<std::string> orientation;        // "landscape" or "portrait"
  std::optional<std::string> orientation_after;  // orientation to return to after the section
  bool heading_no_numbering = false;
  std::optional<std::string> heading_alignment;  // "center", "left", "right" or "justify"
  std::optional<std::int64_t> heading_number_value;
};

class SectionBase : public ISection {
 public:
  using TableEntry = std::variant<std::shared_ptr<ITable>, Node>;  // a table object or a table item

  explicit SectionBase(std::string title = {}, int heading_level = 2, SectionOptions options = {});

  std::string title;
  int heading_level;
  bool page_break_before;
  std::optional<std::string> orientation;
  std::optional<std::string> orientation_after;
  bool heading_no_numbering;
  std::optional<std::string> heading_alignment;
  std::optional<std::int64_t> heading_number_value;
  Node::List paragraphs;
  std::vector<TableEntry> tables;
  Node::List images;
  std::vector<std::shared_ptr<SectionBase>> subsections;

  void set_title(const std::string& title) override;
  // 1, 2 or 3 only; a ValueError otherwise.
  void set_heading_level(int level);
  // A text, a mapping, or a list of texts and mappings; each becomes one paragraph item. The flags
  // apply to texts only: a mapping brings its own.
  void add_paragraph(const Node& text) override { add_paragraph(text, false, false); }
  void add_paragraph(const Node& text, bool bold, bool italic = false);
  // A heading item, its level held to 1 to 5.
  void add_heading(const std::string& text, int level = 3, bool numbering = true, bool indent_like_paragraph = false);
  // Extends the last paragraph item (a plain item of the text when there is none).
  void append_to_last_paragraph(const std::string& text);
  void add_table(std::shared_ptr<ITable> table) override;
  void add_table(Node table_item);
  void add_image(const Node& image) override;
  void add_subsection(std::shared_ptr<SectionBase> subsection);

  Node build() const override;
  // "Раздел: " and the title.
  std::string to_string() const;
};

// An untitled section (heading level 5) on a landscape page of its own; with `portrait_after` the
// pages after it turn back to portrait.
std::shared_ptr<SectionBase> landscape_page_section(bool portrait_after = false);

// A paragraph item from one input: a mapping keeps only the known keys, anything else is its text.
Node make_paragraph_item(const Node& input, bool bold = false, bool italic = false);

class ExplanatoryNoteBase : public IExplanatoryNote {
 public:
  using DataSourceFactory = std::function<std::unique_ptr<IDataSource>(const std::string& path_db)>;

  ExplanatoryNoteBase() = default;
  ~ExplanatoryNoteBase() override;
  ExplanatoryNoteBase(const ExplanatoryNoteBase&) = delete;
  ExplanatoryNoteBase& operator=(const ExplanatoryNoteBase&) = delete;

  std::shared_ptr<const BaseNoteConfig> config;
  std::unique_ptr<IDataSource> data_source;
  // The note kind's data source, built by initialize on the configuration's data_source path.
  DataSourceFactory class_data_source;
  std::vector<std::shared_ptr<ISection>> sections;
  Node metadata = Node::map();

  // A DataSourceError when the configuration names no data source.
  void initialize(std::shared_ptr<const BaseNoteConfig> config) override;
  // A NoteNotInitializedError before initialize.
  void add_section(std::shared_ptr<ISection> section) override;
  bool validate() const override;
  // Builds the content tree and hands it to the exporter; gives the path the exporter wrote.
  std::filesystem::path export_(IExporter& exporter, const std::filesystem::path& output_path) override;

  // Lines ended for an enumeration: all but the last with ";", the last with ".".
  static std::vector<std::string> add_punctuation(const std::vector<std::string>& lines);

  bool is_initialized() const { return _is_initialized; }
  bool is_generated() const { return _is_generated; }

 protected:
  // The export checks and the metadata and sections of the content tree.
  void require_exportable() const;
  Node content_with(const std::vector<std::shared_ptr<ISection>>& ordered_sections) const;

  bool _is_initialized = false;
  bool _is_generated = false;
};

}  // namespace velto::notes
