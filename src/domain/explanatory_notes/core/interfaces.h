#pragma once
// The abstract interfaces of the explanatory-note framework. A note never writes a file itself: it
// builds the content tree and hands it to an exporter.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

class BaseNoteConfig;
class ITable;

// Data source of a note kind; each kind defines how it loads its data.
class IDataSource {
 public:
  virtual ~IDataSource() = default;
  // Releases what the source holds; called when its note is destroyed.
  virtual void disconnect() {}
};

class IFormatter {
 public:
  virtual ~IFormatter() = default;
  // Applies a mapping of style settings to an element and gives the resulting settings.
  virtual Node apply_style(const ITable& element, const Node& style_settings) = 0;
  virtual std::string format_text(const std::string& text, const Node& options) = 0;
};

class ITable {
 public:
  virtual ~ITable() = default;
  virtual void add_header(const std::vector<std::string>& headers) = 0;
  virtual void add_row(const Node::List& row_data) = 0;
  virtual void apply_formatting(IFormatter& formatter) = 0;
  // The table item of the content tree.
  virtual Node to_dict() const = 0;
};

class IImage {
 public:
  virtual ~IImage() = default;
  virtual void load(const std::filesystem::path& path) = 0;
  virtual void set_caption(const std::string& caption) = 0;
  virtual void resize(int width, int height) = 0;
};

class ISection {
 public:
  virtual ~ISection() = default;
  virtual void set_title(const std::string& title) = 0;
  virtual void add_paragraph(const Node& text) = 0;
  virtual void add_table(std::shared_ptr<ITable> table) = 0;
  virtual void add_image(const Node& image) = 0;
  // The section entry of the content tree.
  virtual Node build() const = 0;
};

class IExporter {
 public:
  virtual ~IExporter() = default;
  // Writes a content tree to a file and gives the path actually written (a fall-back name when
  // the target could not be replaced).
  virtual std::filesystem::path export_(const Node& content, const std::filesystem::path& output_path) = 0;
  // A template document to start from, or none.
  virtual void set_template(const std::optional<std::filesystem::path>& template_path) = 0;
};

class IExplanatoryNote {
 public:
  virtual ~IExplanatoryNote() = default;
  virtual void initialize(std::shared_ptr<const BaseNoteConfig> config) = 0;
  virtual void add_section(std::shared_ptr<ISection> section) = 0;
  virtual void generate() = 0;
  virtual bool validate() const = 0;
  virtual std::filesystem::path export_(IExporter& exporter, const std::filesystem::path& output_path) = 0;
};

}  // namespace velto::notes
