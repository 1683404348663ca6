/*
 * Adds the allowed currents and voltages from the run's workbook to a section of the note. Each
 * sheet is read on its own by a fixed layout, and those that are absent or empty are skipped, so
 * the tables are numbered by what was actually read. The sentences citing the tables go into the
 * section first, and the tables follow as subsections in the same order. The returned count tells
 * the caller how many table numbers were used.
 */
#include "domain/explanatory_notes/notes/ur_fill/allowed_values_section_builder.h"

#include <optional>
#include <vector>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/notes/ur_fill/workbook_table_section.h"
#include "infrastructure/config/work/path_manager_work.h"

namespace velto::notes {
namespace {

auto allowed_values_section_builder_logger() { return log::get("velto.domain.explanatory_notes.allowed_values_section"); }

// The workbook that the allowed-values tables of the run write.
constexpr const char* kWorkbookName = "Контролируемые элементы.xlsx";

// Where a sheet keeps its table: the first and last header rows, the row where data starts, and
// how many columns on the left are left out of the note. The title follows the table number in the
// caption.
struct SheetLayout {
  const char* sheet;
  int header_first;
  int header_last;
  int data_start;
  std::size_t leading_columns;
  const char* title;
};

// The order here is the order of the tables in the note and so decides their numbers.
constexpr SheetLayout kCurrentSheets[] = {
    {"ЛЭП", 2, 4, 5, 2, "Допустимые токовые нагрузки ЛЭП, А"},
    {"Трансформаторы", 2, 4, 5, 2, "Допустимые токовые нагрузки трансформаторов, А"},
    {"Выключатели", 2, 4, 5, 2, "Допустимые токовые нагрузки выключателей, А"},
};
constexpr SheetLayout kVoltageSheet{"Таблица U", 2, 3, 4, 1, "Допустимые отклонения напряжения, кВ"};

// The layout is held by pointer, not copied, so it must outlive the table. The layouts in use are
// namespace-scope constants, which do.
struct ReadTable {
  ExcelTableData data;
  const SheetLayout* layout;
};

// The sheet's table, or nothing (logged) for a missing file or sheet or an empty table.
std::optional<ReadTable> read_sheet(const ExcelReaderService& reader, const std::filesystem::path& path,
                                    const SheetLayout& layout) {
  ExcelTableData data;
  try {
    // Only a missing file or a missing key counts as a reason to skip the sheet. Any other
    // exception passes through to the caller of build.
    data = reader.read_table_custom(path, layout.sheet, layout.header_first, layout.header_last, layout.data_start);
  } catch (const FileNotFoundError& e) {
    VLOG_DEBUG(allowed_values_section_builder_logger(), "Лист «{}» пропущен: {}", layout.sheet, e.what());
    return std::nullopt;
  } catch (const KeyError& e) {
    VLOG_DEBUG(allowed_values_section_builder_logger(), "Лист «{}» пропущен: {}", layout.sheet, e.what());
    return std::nullopt;
  }
  if (data.is_empty()) {
    VLOG_DEBUG(allowed_values_section_builder_logger(), "Лист «{}» пуст — пропуск", layout.sheet);
    return std::nullopt;
  }
  return ReadTable{data.without_leading_columns(layout.leading_columns), &layout};
}

}  // namespace

// The reader is kept as a pointer and not owned, so it must outlive the builder. An empty
// `workbook` is accepted and is resolved only in build.
AllowedValuesSectionBuilder::AllowedValuesSectionBuilder(ExcelReaderService& reader, std::string section_number,
                                                         std::filesystem::path workbook)
    : reader_(&reader), section_number_(std::move(section_number)), workbook_(std::move(workbook)) {}

// Returns the number of tables added, 0 when the file or all its data is absent. For section "2"
// with two current sheets and the voltage sheet filled, the tables are 2.1, 2.2 and 2.3 and the
// result is 3.
int AllowedValuesSectionBuilder::build(SectionBase& section) const {
  const std::filesystem::path path =
      workbook_.empty() ? PATHS_WORK.get_path_save_resalt(kWorkbookName) : workbook_;
  if (!std::filesystem::exists(path)) {
    VLOG_DEBUG(allowed_values_section_builder_logger(), "Файл {} не найден — пропуск", text::path_text(path));
    return 0;
  }
  int counter = 0;
  std::vector<ReadTable> currents;
  for (const SheetLayout& layout : kCurrentSheets)
    if (auto table = read_sheet(*reader_, path, layout)) currents.push_back(std::move(*table));
  // Read before any page is built, because the last current table must know whether a voltage
  // table follows it.
  const std::optional<ReadTable> voltage = read_sheet(*reader_, path, kVoltageSheet);

  // Captures `counter` by reference, so the same call moves on once tables are counted: number(0)
  // is "2.1" at the start and "2.3" after two current tables.
  const auto number = [&](int i) { return section_number_ + "." + std::to_string(counter + i + 1); };
  std::vector<std::shared_ptr<SectionBase>> pages;
  if (currents.empty()) {
    VLOG_DEBUG(allowed_values_section_builder_logger(), "Нет данных токовых нагрузок — пропуск");
  } else {
    // The range covers the tables that were read, not the sheets expected. One table gives "в
    // таблице 2.1." and three give "в таблицах 2.1—2.3."; a skipped sheet leaves no gap.
    const std::string first = number(0), last = number(static_cast<int>(currents.size()) - 1);
    section.add_paragraph(Node(std::string("Допустимая токовая нагрузка элементов сети для расчетных температурных "
                                           "условий приведена") +
                               (currents.size() == 1 ? " в таблице " + first + "." : " в таблицах " + first + "—" + last + ".")));
    std::string numbers;
    for (std::size_t i = 0; i < currents.size(); ++i) {
      const std::string n = number(static_cast<int>(i));
      numbers += (numbers.empty() ? "" : ", ") + n;
      // Among the pages built only the final one is flagged: the last current table when there is
      // no voltage table, otherwise the voltage table, which passes true below.
      const bool last_page = i + 1 == currents.size() && !voltage;
      pages.push_back(workbook_table_section(currents[i].data, "Таблица " + n + " — " + currents[i].layout->title, last_page));
    }
    VLOG_INFO(allowed_values_section_builder_logger(), "Добавлены таблицы допустимых токовых нагрузок: {}", numbers);
    // Must come after the current tables are numbered and before the voltage table is, since both
    // take their numbers from `counter`.
    counter += static_cast<int>(currents.size());
  }
  if (voltage) {
    const std::string n = number(0);
    section.add_paragraph(Node("Допустимые уровни напряжения приведены в таблице " + n + "."));
    pages.push_back(workbook_table_section(voltage->data, "Таблица " + n + " — " + kVoltageSheet.title, true));
    VLOG_INFO(allowed_values_section_builder_logger(), "Добавлена таблица допустимых напряжений: {}", n);
    ++counter;
  }
  // The pages are attached only now, after both citing sentences are in the section.
  for (auto& page : pages) section.add_subsection(std::move(page));
  return counter;
}

}  // namespace velto::notes
