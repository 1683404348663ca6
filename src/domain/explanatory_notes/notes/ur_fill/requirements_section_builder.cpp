/*
 * Builds the equipment requirements section by copying workbook tables listed in an appendix. It
 * works in two passes: the first reads the sheets and numbers those that can be used, the second
 * writes the paragraph and then the tables. The split is needed because the paragraph quotes the
 * table numbers and the last table is laid out differently, and both are known only once every
 * record has been tried. A record that cannot be used is skipped, and the rest still go in.
 */
#include "domain/explanatory_notes/notes/ur_fill/requirements_section_builder.h"

#include <filesystem>
#include <vector>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/export/final_messages_sink.h"
#include "domain/explanatory_notes/notes/ur_fill/workbook_table_section.h"

namespace velto::notes {
namespace {

auto requirements_section_builder_logger() { return log::get("velto.domain.explanatory_notes.requirements_section"); }

// Ends in the middle of a sentence; each use must append the words that name the tables.
constexpr const char* kIntro =
    "В данном разделе определена максимальная расчетная токовая загрузка для выбора параметров основного "
    "электротехнического оборудования и элементов РУ. Расчетные значения ";

// Naming just the ends is enough because the numbers run without gaps: 3.3.1, 3.3.2 and 3.3.3 give
// "3.3.1—3.3.3".
std::string reference(const std::vector<std::string>& numbers) {
  if (numbers.empty()) return "_";
  if (numbers.size() == 1) return numbers.front();
  return numbers.front() + "—" + numbers.back();
}

// A table the note leaves out is also told among the final messages: otherwise the note reports
// success without it.
void warn_user(const std::string& message) { run_final_messages().add("Предупреждение", kNoteMessageSource, message); }

struct LaidOutTable {
  ExcelTableData data;
  std::string number;
  std::string caption_suffix;
};

}  // namespace

std::pair<std::shared_ptr<SectionBase>, std::string> RequirementsSectionBuilder::build(
    const AppendixManager& appendix_manager, int count) const {
  const auto appendices = appendix_manager.get_appendix_by_type(AppendixType::SECTION_HARDWARE_REQUIREMENTS);
  if (appendices.empty()) return {nullptr, "_"};
  const AppendixBase& appendix = *appendices.front();
  const std::string title = appendix.title.parent_text.empty() ? DEFAULT_TITLE : appendix.title.parent_text;
  auto section = std::make_shared<SectionBase>(title, 2);
  // With main section "3" and two sections already in the note this is "3.3", and its tables
  // become "3.3.1", "3.3.2" and so on.
  const std::string number = main_section_number_ + "." + std::to_string(count + 1);

  // A pointer into the appendix, since the pattern is fetched inside the try block but used after
  // the loop.
  const NameTablePattern* pattern = nullptr;
  try {
    pattern = &appendix.name_tables.get_pattern();
  } catch (const std::exception& e) {
    VLOG_WARN(requirements_section_builder_logger(), "Раздел требований: шаблон названий таблиц не задан ({}), добавлена заглушка", e.what());
    section->add_paragraph(Node(std::string(kIntro) + "приведены в таблице _."));
    return {section, "_"};
  }

  const auto& records = appendix.name_tables.tables_info;
  if (records.empty()) VLOG_WARN(requirements_section_builder_logger(), "Раздел требований: tables_info пуст, таблицы не добавлены");
  std::vector<LaidOutTable> tables;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const AppendixTableInfo& record = *records[i];
    const std::size_t position = i + 1;
    // Only logged, without a message to the user, unlike a missing file or a failed read.
    if (!record.path_xl || !record.sheet_name) {
      VLOG_DEBUG(requirements_section_builder_logger(), "Пропуск таблицы {}: нет path_xl или sheet_name", position);
      continue;
    }
    const std::string path_text = text::path_text(*record.path_xl);
    // Used in the messages to the user; the sheet name is known to be set after the check above.
    const std::string name = record.name.value_or(*record.sheet_name);
    if (!std::filesystem::exists(*record.path_xl)) {
      VLOG_WARN(requirements_section_builder_logger(), "Пропуск таблицы {}: файл не найден {}", position, path_text);
      warn_user("Таблица «" + name + "» не добавлена: файл не найден " + path_text);
      continue;
    }
    ExcelTableData data;
    // Caught per record, so one unreadable sheet does not cost the note its other tables.
    try {
      data = reader_->read_table(*record.path_xl, *record.sheet_name);
    } catch (const std::exception& e) {
      VLOG_WARN(requirements_section_builder_logger(), "Пропуск таблицы {}: ошибка чтения {} → {}: {}", position, path_text, *record.sheet_name,
                e.what());
      warn_user("Таблица «" + name + "» не добавлена: " + e.what());
      continue;
    }
    if (data.is_empty()) {
      VLOG_DEBUG(requirements_section_builder_logger(), "Пропуск таблицы {}: пустые данные", position);
      continue;
    }
    // Numbered by the tables kept, not by `position`: if the second of three records is skipped,
    // the third gets the number ending in ".2".
    tables.push_back({std::move(data), number + "." + std::to_string(tables.size() + 1), record.caption_suffix});
  }

  std::vector<std::string> numbers;
  for (const LaidOutTable& table : tables) numbers.push_back(table.number);
  const std::string ref = reference(numbers);
  // The wording follows the count: a placeholder for none, the singular for one, the plural with a
  // range for more.
  const std::string tail = numbers.empty()       ? "приведены в таблице _."
                           : numbers.size() == 1 ? "приведены в таблице " + ref + "."
                                                 : "приведены в таблицах " + ref + ".";
  section->add_paragraph(Node(std::string(kIntro) + tail));
  for (std::size_t i = 0; i < tables.size(); ++i) {
    std::string caption = pattern->replace_num(tables[i].number);
    // The suffix is added only when the caption does not contain it yet, so a pattern that already
    // carries it does not repeat it.
    if (!tables[i].caption_suffix.empty() && caption.find(tables[i].caption_suffix) == std::string::npos)
      caption += " " + tables[i].caption_suffix;
    section->add_subsection(workbook_table_section(tables[i].data, caption, i + 1 == tables.size()));
  }
  return {section, ref};
}

}  // namespace velto::notes
