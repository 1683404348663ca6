#pragma once
// The short-circuit section of the explanatory note: what the run's panels left (result and
// technical-requirement workbooks, equipment-check workbooks and bridge file, the models' years)
// turned into numbered sections, plus the separate A3 appendix with the equipment tables.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/core/base_with_appendices.h"
#include "domain/tkz/note/equipment_violation_analysis.h"

namespace velto::tkz {

// A note that needs no data source: initialised and generated at construction, its sections added
// by the builder.
class TKZNote final : public notes::ExplanatoryNoteWithAppendices {
 public:
  explicit TKZNote(const std::string& title);
  void generate() override {}
};

// The drawings panel of the run when it draws the models (its ONLY_RM_FOR_GRAPHICS off).
struct TKZNoteDrawings {
  std::string docx_title;
  std::string pattern;
  std::size_t drawn = 0;  // rows of "Drawings_RM" of the panel
};

// What the builder reads of the run.
struct TKZNoteInputs {
  std::string title_raw = "[3] Расчет токов КЗ и проверка оборудования";
  bool skip_passed = false;
  std::filesystem::path result_dir;
  std::filesystem::path data_dir;            // the run's "Данные" folder
  std::optional<std::string> years;          // the models' years phrase; none when it could not be read
  bool has_tables_panel = false, has_graphics_panel = false, has_tt_panel = false, has_equipment_panel = false;
  bool tables_custom_pivot = false, tt_custom_pivot = false, equipment_custom_pivot = false;
  std::string equipment_docx_title = "Приложение Г.1 Результаты проверки оборудования на соответствие токам КЗ";
  std::string equipment_pattern;
  std::string node_workbook = "Проверка оборудования ТКЗ узлы.xlsx";
  std::string vetv_workbook = "Проверка оборудования ТКЗ ветви.xlsx";
  std::optional<TKZNoteDrawings> drawings;
};

class TKZNoteBuilder {
 public:
  explicit TKZNoteBuilder(TKZNoteInputs inputs);

  // The note; the equipment appendix is written into the result folder on the way.
  std::unique_ptr<TKZNote> build();
  // The appendix written by build, if any.
  const std::optional<std::filesystem::path>& appendix_path() const { return appendix_path_; }

 private:
  using Table = std::pair<std::string, notes::Node>;

  void add_main_section();
  void add_conditions();
  void add_source_data();
  void add_results();
  void add_technical_requirements();
  void add_equipment();
  void add_conclusions();

  std::vector<std::string> number_tables(std::vector<Table>& tables, std::optional<int> subsection);
  std::vector<std::string> equipment_numbers(std::size_t count, std::size_t offset) const;
  void add_table_subsections(notes::SectionBase& section, const std::vector<Table>& tables);
  void write_appendix(const std::vector<Table>& tables, const std::string& file_name);
  std::string subsection_number(int subsection, int table) const;

  TKZNoteInputs in_;
  std::optional<std::int64_t> section_number_;
  std::string section_title_;
  std::unique_ptr<TKZNote> note_;
  int main_tables_ = 0;
  int subsections_ = 0;
  std::map<int, int> subsection_tables_;
  std::vector<std::string> tt_numbers_;
  std::optional<EquipmentNarrativeResult> narrative_;
  std::optional<std::string> replacement_number_;
  std::optional<std::filesystem::path> appendix_path_;
};

// "Графическое представление … приведено в приложении В на рисунках Б.1 – Б.3." or nothing; a
// malformed drawing-name pattern raises its ValueError.
std::string drawings_reference(const std::optional<TKZNoteDrawings>& drawings);

// Leading columns "Номер узла", "Узел конца ветви", "Номер параллельности" dropped from a table item,
// merge ranges shifted.
void drop_technical_columns(notes::Node& table);
// A table item's cells as the equipment analysis reads them.
SheetCells sheet_cells(const notes::Node& table);

}  // namespace velto::tkz
