/*
 * Writes a steady-state note from the database of an earlier run, without opening a model. The
 * panel is first turned into a configuration, which validates the paths and picks a free output
 * name, and only then is the output folder created and the note generated. During generation the
 * installed drawings maker is wrapped so that it works under the lock of the chosen run, and the
 * previous maker returns afterwards.
 */
#include "application/go_tasks/tasks/explanatory_note_other_task.h"

#include <mutex>

#include "application/notes/note_panel_fields.h"
#include "core/concurrency/file_lock.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "domain/explanatory_notes/notes/note_factory.h"
#include "domain/explanatory_notes/notes/ur_fill/constants.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"
#include "domain/explanatory_notes/export/final_messages_sink.h"
#include "domain/explanatory_notes/utils/stored_run_check.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"

namespace velto {
namespace {

const auto& explanatory_note_other_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.explanatory_note_other");
  return log;
}

using NoteOtherKey = KeyPanelExplanatoryNoteOther;

constexpr std::string_view kNoteFileName = "Пояснительная_записка.docx";

std::string required_text(const DataPanel& panel, NoteOtherKey key) { return panel_text(panel[enum_name(key)]); }

std::string optional_text(const DataPanel& panel, NoteOtherKey key) { return panel_text(panel.get(enum_name(key), "")); }

// While the note is generated, the drawings it has made for missing citations are recorded in the
// chosen database under the lock of that database's run, as the processes of that run would; the
// lock file is removed afterwards when it was made here.
class ChosenRunLockForDrawings {
 public:
  // The lock file sits two levels above the database: for run/data/calc.db it is looked for in
  // run. The maker installed at this moment is kept for the destructor.
  explicit ChosenRunLockForDrawings(const std::filesystem::path& db)
      : previous_(notes::installed_situation_drawings()),
        lock_path_(db.parent_path().parent_path() / std::string(RUN_LOCK_FILE_NAME)) {
    // With no maker installed there is nothing to wrap, and the destructor then leaves everything
    // untouched too.
    if (!previous_) return;
    std::error_code error;
    // This has to be recorded before the first lock is taken, since afterwards it would be unknown
    // whether the file was already there.
    made_lock_file_ = !std::filesystem::exists(lock_path_, error);
    // The lambda holds its own copies of the maker and the path, so it does not depend on this
    // object. The lock is held for one request at a time, not for the whole generation.
    notes::install_situation_drawings([maker = previous_, path = lock_path_](const notes::SituationDrawingsRequest& request) {
      FileLock lock(path);
      const std::lock_guard<FileLock> held(lock);
      maker(request);
    });
  }
  ~ChosenRunLockForDrawings() {
    if (!previous_) return;
    // The original maker is put back first, so no new request can go through the wrapper once the
    // lock file is removed.
    notes::install_situation_drawings(previous_);
    std::error_code ignored;
    if (made_lock_file_) std::filesystem::remove(lock_path_, ignored);
  }
  // A copy would restore the maker and remove the lock file a second time.
  ChosenRunLockForDrawings(const ChosenRunLockForDrawings&) = delete;
  ChosenRunLockForDrawings& operator=(const ChosenRunLockForDrawings&) = delete;

 private:
  notes::EnsureSituationDrawings previous_;
  std::filesystem::path lock_path_;
  bool made_lock_file_ = false;
};

}  // namespace

std::shared_ptr<notes::SteadyStateNoteConfig> GoExplanatoryNoteOther::make_config() const {
  const DataPanel& panel = data_panel();
  const std::string data_source(text::strip(required_text(panel, NoteOtherKey::DATA_SOURCE)));
  const std::string output_dir(text::strip(required_text(panel, NoteOtherKey::OUTPUT_PATH)));
  auto config = std::make_shared<notes::SteadyStateNoteConfig>(data_source, "");
  fill_note_panel_fields<NoteOtherKey>(panel, *config, true);
  config->breach_types = required_text(panel, NoteOtherKey::BREACH_TYPES);
  config->combinations = required_text(panel, NoteOtherKey::COMBINATIONS);
  config->region = optional_text(panel, NoteOtherKey::REGION);
  config->selection = optional_text(panel, NoteOtherKey::SELECTION);
  // These balance settings are fixed here and not read from the panel.
  config->data_panel_bm = notes::Node::map({{std::string(enum_name(KeyPanelBM::FROM_SIPR)), true},
                                            {std::string(enum_name(KeyPanelBM::FROM_RM)), false},
                                            {std::string(enum_name(KeyPanelBM::BALANCE_POWER_SIPR)), ""}});
  // Both paths were stripped above, so a value of blanks alone is rejected as well, before the
  // database is examined.
  if (data_source.empty()) throw ValueError("Не указан путь к базе данных");
  if (output_dir.empty()) throw ValueError("Не указан путь для сохранения");
  // An unfinished run does not stop the note: the warning goes to the log and to the final
  // messages.
  if (const auto unfinished = notes::check_stored_run(text::to_path(data_source))) {
    VLOG_WARN(explanatory_note_other_task_logger(), "{}", *unfinished);
    notes::run_final_messages().add(std::string(CATEGORY_WARNING), notes::kNoteMessageSource, *unfinished);
  }
  // If the standard name is taken in the output folder, a free one is chosen, so an earlier note
  // is kept.
  config->output_path = text::path_text(fs::get_unique_filepath(text::to_path(output_dir) / text::to_path(kNoteFileName)));
  return config;
}

bool GoExplanatoryNoteOther::run_not_model() {
  VLOG_INFO(explanatory_note_other_task_logger(), "Генерация пояснительной записки по установившимся режимам");
  const std::shared_ptr<notes::SteadyStateNoteConfig> config = make_config();
  // The stop is checked before the folder is created, so a cancelled task leaves no trace on disk.
  if (StoppableThread::check_stopped()) {
    VLOG_INFO(explanatory_note_other_task_logger(), "Генерация ПЗ отменена пользователем");
    return true;
  }
  try {
    const std::filesystem::path target = text::to_path(config->output_path);
    std::filesystem::create_directories(target.parent_path());
    // The guard lives inside the try block, so the previous maker is restored before the handler
    // below runs.
    const ChosenRunLockForDrawings run_lock(text::to_path(config->data_source));
    const std::filesystem::path written =
        notes::ExplanatoryNoteFactory::generate_and_export(enum_value(notes::NoteType::STEADY_STATE), config);
    VLOG_INFO(explanatory_note_other_task_logger(), "Пояснительная записка сохранена: {}", text::path_text(written));
  } catch (const std::exception& error) {
    VLOG_ERROR(explanatory_note_other_task_logger(), "Ошибка при генерации пояснительной записки: {}", error.what());
    throw;
  }
  return true;
}

}  // namespace velto
