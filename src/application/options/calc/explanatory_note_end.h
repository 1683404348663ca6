#pragma once
// The end option of the panel "Пояснительная записка": in stage 1 the steady-state note is generated
// once without being written, so that the drawings it cites exist before they are numbered; in
// stage 4, after the other options registered their appendices, the full note is written as
// "Пояснительная_записка.docx" (made unique) into the run folder.

#include <filesystem>
#include <memory>

#include "application/options/option_common.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace notes {
class SteadyStateNoteConfig;
}

class ExplanatoryNoteEndMainProcess final : public NamedOption<ExplanatoryNoteEndMainProcess, OptionCommonEndMainProcess> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::EXPLANATORY_NOTE);
  static constexpr std::string_view CLASS_NAME = "ExplanatoryNoteEndMainProcess";
  using NamedOption::NamedOption;

  void prepare_drawings(EndMainProcessContext& ctx) override;
  void save_result_processes(EndMainProcessContext& ctx) override;

  // The note's configuration from the panel, the task's "БМ" panel and the end context.
  std::shared_ptr<notes::SteadyStateNoteConfig> make_config(const EndMainProcessContext& ctx,
                                                            const std::filesystem::path& output_path,
                                                            bool only_base) const;
};

}  // namespace velto
