#pragma once
// Writes the content tree of an explanatory note into a .docx file without Word: title block,
// table-of-contents field, sections with numbered headings, paragraphs, tables with captions above,
// figures with captions below, and landscape A4 pages around wide tables.

#include <filesystem>
#include <memory>
#include <optional>

#include "core/docx/document.h"
#include "domain/explanatory_notes/core/interfaces.h"
#include "domain/explanatory_notes/export/final_messages_sink.h"
#include "domain/explanatory_notes/export/word/components/document_setup.h"
#include "domain/explanatory_notes/export/word/components/style_applier.h"
#include "domain/explanatory_notes/export/word/components/table_builder.h"
#include "domain/explanatory_notes/export/word/safe_save.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {

// The text of the table-of-contents field instruction and of its placeholder.
inline constexpr const char* kTocInstruction = R"(TOC \o "1-3" \h \z \u)";
inline constexpr const char* kTocPlaceholder = " Обновите поле (ПКМ → Обновить поле) для отображения оглавления. ";

class WordExporter : public IExporter {
 public:
  explicit WordExporter(std::shared_ptr<StyleSettings> style_settings = nullptr);

  // Writes the document and saves it through a temporary file; gives the path used, which is a
  // fall-back name ("stem(1).docx", ...) when the target cannot be replaced. A fall-back name is
  // also reported as a "Предупреждение" to the final messages (the run's collector unless another
  // sink is set; none when set to null).
  std::filesystem::path export_(const Node& content, const std::filesystem::path& output_path) override;
  void set_template(const std::optional<std::filesystem::path>& template_path) override;

  void set_final_messages(FinalMessagesSink* sink) { final_messages_ = sink; }
  void set_save_operations(SaveOperations operations) { save_operations_ = std::move(operations); }

  std::optional<int> heading_num_id() const;
  std::optional<int> body_list_num_id() const;
  int heading_start_from() const { return heading_start_from_; }
  const StyleSettings& style_settings() const { return *style_settings_; }
  const std::optional<std::filesystem::path>& template_path() const { return template_path_; }

 protected:
  // Content written after the sections (appendices in the exporter that has them).
  virtual void write_after_sections(const Node& content);

  docx::Document& document() { return *document_; }
  DocumentSetup& setup() { return *setup_; }
  StyleApplier& applier() { return *applier_; }
  TableBuilder& builder() { return *builder_; }

  // A heading paragraph on a document level (the built-in "Heading N" style while one exists).
  docx::Paragraph add_heading(std::string_view text, int level);
  // A paragraph in the body-text style.
  docx::Paragraph add_normal_paragraph(std::string_view text);

 private:
  void write_title_block(const Node& metadata);
  void write_table_of_contents();
  void write_section(const Node& section);
  void write_subsection(const Node& subsection, std::optional<int> parent_instance);
  void write_blocks(const Node& section);
  void write_paragraph_item(const Node& item);
  void write_image_item(const Node& item);
  void orientation_break(const std::string& orientation);
  const HeadingStyle& heading_style_for(int level) const;

  std::shared_ptr<StyleSettings> style_settings_;
  std::unique_ptr<docx::Document> document_;
  std::optional<std::filesystem::path> template_path_;
  int heading_start_from_ = 1;
  std::unique_ptr<DocumentSetup> setup_;
  std::unique_ptr<StyleApplier> applier_;
  std::unique_ptr<TableBuilder> builder_;
  std::optional<int> current_section_instance_;
  FinalMessagesSink* final_messages_ = &run_final_messages();
  SaveOperations save_operations_;
};

// The start value of the base heading list from the metadata's `heading_start`: a whole number of at
// least 1 (reals are truncated, texts must spell a whole number); anything else gives 1 with a warning.
int read_heading_start(const Node& content);

}  // namespace velto::notes
