#pragma once
// The end of a calc or static run in the main process: the result options of the whole run driven
// through four stages, so that every drawing exists and is numbered before the tables and the
// explanatory note refer to drawing numbers.
//
//   1. missing drawings created (note, equipment selection);
//   2. drawings numbered, drawings list written;
//   3. the main tables (equipment selection, violation store, controlled-element tables, БРМ, БМ);
//   4. the explanatory note;
// then, without an enabled note, the standalone reactive-power-balance note. A stop between any two
// options ends the pipeline with MainProcessStopRequestedError.

#include <string_view>
#include <vector>

#include "application/options/manager_option.h"

namespace velto {

// The class names of the end options, by which the stages pick their options.
namespace end_option {
inline constexpr std::string_view kDrawings = "DrawingsEndMainProcess";
inline constexpr std::string_view kDrawingsList = "DrawingsListEndMainProcess";
inline constexpr std::string_view kExplanatoryNote = "ExplanatoryNoteEndMainProcess";
inline constexpr std::string_view kSaveI = "SaveIEndMainProcess";
inline constexpr std::string_view kBreachStorage = "BreachStorageEndMainProcess";
inline constexpr std::string_view kFillTable = "ManagementFillTableEndMainProcess";
inline constexpr std::string_view kBrm = "BrmEndMainProcess";
inline constexpr std::string_view kBm = "BmEndMainProcess";
}  // namespace end_option

// The reactive-power-balance option's note of its own section, for a run without the full note.
class IStandaloneNoteOption {
 public:
  virtual ~IStandaloneNoteOption() = default;
  virtual void create_standalone_note(EndMainProcessContext& ctx) = 0;
};

class ManagerOptionEndMainProcessCalc final : public ManagerOptionEndMainProcess {
 public:
  // The eight end options in their fixed order; an option whose part is not built yet is a stand-in
  // that refuses an enabled panel of its own.
  static std::vector<EndMainProcessOptionClass> option_classes();

  explicit ManagerOptionEndMainProcessCalc(const EndMainProcessOptionKwargs& kwargs,
                                           std::vector<EndMainProcessOptionClass> classes = option_classes());

  // Builds the end context over the run's work database and runs the pipeline.
  void all_save_result_processes();
  // The pipeline over a context the caller built.
  void all_save_result_processes(EndMainProcessContext& ctx) override;

  // The context fields taken from the options and the task: the drawings panel, the files of the
  // panels "Загрузка файла формата RastrWin3" and the drawings recorded by the model processes.
  void fill_context(EndMainProcessContext& ctx) const;

 private:
  const ManagerGoTask* task_manager_;
};

}  // namespace velto
