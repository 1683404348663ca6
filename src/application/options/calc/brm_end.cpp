/*
 * Supplies the reactive balance section of the note, either as part of a larger note or as a
 * document of its own. The first method registers an appendix whose metadata holds the section
 * number, title, table name patterns and the split by year. The second builds the section from the
 * stored tables and exports it to Word. It depends on the first: without a registered appendix of
 * this type in the same manager it logs a warning and writes no file.
 */
#include "application/options/calc/brm_end.h"

#include <filesystem>

#include "application/go_tasks/tasks/brm_panel_values.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/calc/brm/brm_section_tables.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/core/title_config_string.h"
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"
#include "domain/explanatory_notes/notes/ur/scheme_narrowing.h"
#include "domain/explanatory_notes/sections/brm_section_builder.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto {
namespace {

const auto& brm_end_logger() {
  static const auto log = log::get("velto.application.options.brm");
  return log;
}

// Serves twice: as the default handed to section_of_title, and as the heading number of the
// standalone note when the builder reports none.
constexpr std::int64_t kDefaultSectionNumber = 4;

}  // namespace

void BrmEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  // Either table is enough to go on. The section is skipped only when both the balance and the
  // range data are unavailable.
  if (!BalanceQDB::availability() && !RangeUDB::availability()) {
    VLOG_DEBUG(brm_end_logger(), "БРМ: нет данных в БД, пропуск");
    return;
  }
  const DataPanel& panel = *data_panel();
  const std::string raw_title = brm_panel::text_or_default(panel, KeyPanelBRM::SECTION_TITLE);
  const auto [section_number, section_title] = section_of_title(raw_title, kDefaultSectionNumber);

  auto appendix = std::make_shared<notes::AppendixBase>(TitleAppendix::from_raw(raw_title), notes::AppendixType::SECTION_BRM);
  // The title is split beforehand so that number and text are stored as separate entries. The keys
  // are plain strings, so renaming one here also means changing whatever reads this metadata.
  appendix->metadata = notes::Node::map(
      {{"section_number", section_number},
       {"section_title", section_title},
       {"balance_pattern", brm_panel::text_or_default(panel, KeyPanelBRM::TABLE_NAME_BALANCE)},
       {"voltage_pattern", brm_panel::text_or_default(panel, KeyPanelBRM::TABLE_NAME_VOLTAGE)},
       {"split_by_year", brm_panel::split_by_year(panel)}});
  if (ctx.appendix_manager) ctx.appendix_manager->add_appendix(appendix);
  VLOG_INFO(brm_end_logger(), "БРМ: appendix зарегистрирован для ПЗ (раздел {}, «{}»)", section_number, section_title);
}

void BrmEndMainProcess::create_standalone_note(EndMainProcessContext& ctx) {
  const brm::BrmSectionTables tables;
  notes::BrmSectionBuilder builder(tables);
  // Alone, the section still states only what the stored results support.
  const bool registered = ctx.appendix_manager && ctx.appendix_manager->has_appendix(notes::AppendixType::SECTION_BRM);
  // The results section number is passed as nullopt, since a standalone note contains this section
  // only and has no results section to point to. The null pointer of the other branch shares the
  // check below with a builder that returns no section.
  const auto section =
      registered ? builder.build(*ctx.appendix_manager, std::nullopt, notes::voltage_findings(notes::stored_findings()))
                 : nullptr;
  if (!section) {
    VLOG_WARN(brm_end_logger(), "БРМ: нет данных для создания автономной ПЗ");
    return;
  }
  // Must be read after build, on the same builder object that built the section. If it is empty,
  // the value becomes 4 and the document's heading_start is 4.
  const std::int64_t section_number = builder.last_section_number.value_or(kDefaultSectionNumber);
  const std::filesystem::path output_path =
      fs::get_unique_filepath(PATHS_WORK.get_path_save_resalt("Пояснительная_записка.docx"));
  // The result folder may not exist yet when the note is written; a folder that is already there
  // is not an error.
  std::filesystem::create_directories(output_path.parent_path());
  const notes::Node content = notes::Node::map({{"metadata", notes::Node::map({{"heading_start", section_number}})},
                                                {"sections", notes::Node::list({section->build()})}});
  notes::WordExporterWithAppendices exporter;
  // The log below names the path the exporter returns, not the one that was requested.
  const std::filesystem::path written = exporter.export_(content, output_path);
  VLOG_INFO(brm_end_logger(), "БРМ: автономная ПЗ сохранена: {}", text::path_text(written));
}

}  // namespace velto
