#pragma once
// Lettered appendices of a note ("Приложение А", "Приложение Б", ...), filled by several independent
// options of the end-of-run pipeline, and the registry that orders them by the appendix alphabet and
// merges neighbouring parts that share a title.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/enum/enum.h"
#include "domain/explanatory_notes/core/appendix_name_tables.h"
#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/core/interfaces.h"
#include "domain/explanatory_notes/core/title_config_string.h"

namespace velto::notes {

VELTO_ENUM(AppendixType,
           (TECHNICAL_SPECIFICATION, "technical_specification"),
           (VARIOUS, "various"),
           (GRAPHS, "graphs"),
           (TABLES, "tables"),
           (SECTION_HARDWARE_REQUIREMENTS, "section_tables"),
           (SECTION_BRM, "section_brm"),
           (SECTION_BM, "section_bm"));

// True for the three kinds that carry data for a numbered note section and never become appendices.
bool is_section(AppendixType type);

class IAppendix {
 public:
  virtual ~IAppendix() = default;
  virtual std::string get_title() const = 0;
  virtual std::string get_letter() const = 0;
  virtual Node build() const = 0;
};

// A titled block of texts inside an appendix.
class AppendixSubsection {
 public:
  explicit AppendixSubsection(std::string title = {}) : title(std::move(title)) {}
  std::string title;
  std::vector<std::string> content;
  void add_paragraph(const std::string& text) { content.push_back(text); }
  Node build() const;
};

class AppendixBase : public IAppendix {
 public:
  using TableEntry = std::variant<std::shared_ptr<ITable>, Node>;  // a table object or a table item

  struct Table {
    int number = 0;
    std::string caption;
    TableEntry table;
  };
  struct Figure {
    int number = 0;
    std::string caption;
    std::string path;
  };

  AppendixBase(TitleAppendix title, AppendixType appendix_type);
  AppendixBase(std::string_view title, AppendixType appendix_type);

  TitleAppendix title;
  AppendixType appendix_type;
  Node::List content;  // items {type, text} or {type, index}
  std::vector<Table> tables;
  std::vector<Figure> figures;
  std::vector<AppendixSubsection> subsections;
  Node metadata = Node::map();  // free data of the producing option
  AppendixNameTables name_tables;
  std::optional<std::filesystem::path> output_path;  // a document the option wrote for this appendix

  std::string get_title() const override;
  std::string get_letter() const override;
  void add_paragraph(const std::string& text);
  // Numbered "Таблица <letter>.<n>" plus " -- " and the caption when one is given.
  void add_table(TableEntry table, const std::string& caption = {});
  // Numbered "Рисунок <letter>.<n>" in the same way.
  void add_figure(const std::string& figure_path, const std::string& caption = {});
  void add_subsection(AppendixSubsection subsection);
  Node build() const override;
  // The full title.
  std::string to_string() const { return get_title(); }
};

class TechnicalSpecificationAppendix : public AppendixBase {
 public:
  TechnicalSpecificationAppendix();
  void populate_from_data(const Node& data);
};

class ShortCircuitResultsAppendix : public AppendixBase {
 public:
  explicit ShortCircuitResultsAppendix(const std::string& letter = "Г");
  // Adds the scheme figure of a year when its file exists.
  void add_sc_calculation_figures(const std::string& year, const std::filesystem::path& figure_path);
  void add_breaker_check_table(TableEntry table);
  void add_disconnector_check_table(TableEntry table);
  void add_ct_check_table(TableEntry table);
  void add_plc_check_table(TableEntry table);
};

class DrawingsAppendix : public AppendixBase {
 public:
  using AppendixBase::AppendixBase;
};

class TablessAppendix : public AppendixBase {
 public:
  using AppendixBase::AppendixBase;
};

class AppendixManager {
 public:
  // The appendix alphabet: the Cyrillic capitals without Ё, Й, Ъ, Ы, Ь, Э, Ю, Я.
  static const std::vector<std::string>& LETTERS();

  // Several options may add parts under one letter.
  void add_appendix(std::shared_ptr<AppendixBase> appendix);
  std::shared_ptr<AppendixBase> create_appendix(std::string_view title, AppendixType appendix_type);

  // Letter by letter in the order of first registration, section kinds included.
  std::vector<std::shared_ptr<AppendixBase>> get_all_appendices() const;
  std::vector<std::shared_ptr<AppendixBase>> get_appendix(const std::string& letter) const;
  std::optional<std::string> get_first_letter_by_type(AppendixType appendix_type) const;
  std::vector<std::shared_ptr<AppendixBase>> get_appendix_by_type(AppendixType appendix_type) const;
  bool has_appendix(AppendixType appendix_type) const;
  // The appendix's tables go on numbering after those that the registered appendices of its letter
  // numbered with the same text before the number ("В." of "Таблица В.[1]"), so that two options
  // writing into one appendix do not both start at its first number.
  void continue_numbering(AppendixBase& appendix) const;
  // The first letter of LETTERS not used yet; a ValueError when all are used.
  std::string _get_next_letter() const;

  // The appendix entries for the end of the note: no section kinds, in alphabet order, neighbouring
  // parts of one title merged.
  Node build_all() const;
  std::vector<std::string> get_table_of_appendices() const;

  // True when an appendix of a kind other than the section kinds is registered.
  explicit operator bool() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::shared_ptr<AppendixBase>>>> appendices_;
  std::vector<std::string> used_letters_;
};

}  // namespace velto::notes
