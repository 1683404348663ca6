/*
 * Registers the power balance section of the note at the end of a run. The presence of the balance
 * workbook among the results decides: without it the option logs a line and leaves the appendices
 * alone. Otherwise the section title is split into number and text, and both go into the metadata
 * of a new appendix together with the path of the result JSON.
 */
#include "application/options/calc/bm_end.h"

#include <filesystem>

#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/calc/bm/bm_balance_run.h"
#include "domain/calc/bm/bm_result.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/title_config_string.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "vocabulary/constants/panels/keys_calc_options.h"

namespace velto {
namespace {

const auto& bm_end_logger() {
  static const auto log = log::get("velto.application.options.bm_end");
  return log;
}

}  // namespace

void BmEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  if (!std::filesystem::exists(PATHS_WORK.get_path_save_resalt(bm::BALANCE_POWER_FILE))) {
    VLOG_DEBUG(bm_end_logger(), "БМ: файл «Баланс мощности.xlsx» отсутствует, раздел в ПЗ не регистрируется");
    return;
  }
  // Checked only after the workbook test, so a run without a power balance may come here without
  // an appendix manager and still end normally.
  if (!ctx.appendix_manager) throw ValueError("Для раздела баланса мощности не задан менеджер приложений");
  const std::string_view key = enum_name(KeyPanelBM::SECTION_TITLE);
  // The panel pointer may be null, so it is tested before the key. Without a panel, or with a
  // panel that lacks the key, the default title of the key is used.
  const std::string title = data_panel() && data_panel()->contains(key)
                                ? panel_text(*data_panel(), key)
                                : std::string(enum_value(KeyPanelBM::SECTION_TITLE).default_value.text());
  const auto [number, section_title] = section_of_title(title);
  auto appendix = ctx.appendix_manager->create_appendix(title, notes::AppendixType::SECTION_BM);
  appendix->metadata.set("section_number", number);
  appendix->metadata.set("section_title", section_title);
  appendix->metadata.set("bm_result_json", text::path_text(PATHS_WORK.get_path_data(bm::BM_RESULT_JSON_FILE)));
  VLOG_INFO(bm_end_logger(), "БМ: appendix зарегистрирован для ПЗ (раздел {}, «{}»)", number, section_title);
}

}  // namespace velto
