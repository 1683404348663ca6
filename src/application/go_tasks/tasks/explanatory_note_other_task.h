#pragma once
// "Пояснительная записка УР" of the `other` module: the steady-state explanatory note written from
// the work database of an earlier calc run into a chosen folder, without any model calculation.

#include <filesystem>
#include <memory>
#include <string_view>

#include "application/go_tasks/base_go_task.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace notes {
class SteadyStateNoteConfig;
}

class GoExplanatoryNoteOther final : public NamedGoTask<GoExplanatoryNoteOther, GoBaseNotModel> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOther::EXPLANATORY_NOTE);
  static constexpr std::string_view CLASS_NAME = "GoExplanatoryNoteOther";
  using NamedGoTask::NamedGoTask;

  // Always true: a stop before the generation returns without writing; every failure is logged and
  // raised again.
  bool run_not_model() override;

  // The note's configuration from the panel; its output_path is the free name in the output folder.
  // ValueError for an empty database path or output folder, DataSourceError for a file that is no
  // SQLite database; nothing is created.
  std::shared_ptr<notes::SteadyStateNoteConfig> make_config() const;
};

}  // namespace velto
