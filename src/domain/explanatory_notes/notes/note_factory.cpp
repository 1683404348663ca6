/*
 * Turns a kind name into an initialised note and can carry it through to a saved document.
 * Creation looks first in a table of installed creators, shared by the whole process and guarded
 * by a mutex, and then among the built-in kinds. The combined call settles the output path,
 * creates the note, generates its content and exports it, in that order.
 */
#include "domain/explanatory_notes/notes/note_factory.h"

#include <map>
#include <mutex>
#include <string>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/notes/other/other_notes.h"
#include "domain/explanatory_notes/notes/ur/steady_state_note.h"
#include "domain/explanatory_notes/notes/ur_fill/constants.h"

namespace velto::notes {
namespace {

template <class Note>
ExplanatoryNoteFactory::Creator creator_of() {
  return [] { return std::make_unique<Note>(); };
}

// The transparent comparator std::less<> lets find take a string_view without building a string.
struct Creators {
  std::mutex guard;
  std::map<std::string, ExplanatoryNoteFactory::Creator, std::less<>> by_kind;
};

// A function-local static is built on first use, so creators can be installed even during the
// start-up of other static objects.
Creators& creators() {
  static Creators instance;
  return instance;
}

// An unknown kind gives an empty function, which create turns into the ValueError.
ExplanatoryNoteFactory::Creator built_in(std::string_view kind) {
  if (kind == enum_value(NoteType::STEADY_STATE)) return creator_of<SteadyStateNote>();
  if (kind == enum_value(NoteType::SHORT_CIRCUIT)) return creator_of<ShortCircuitNote>();
  if (kind == enum_value(NoteType::SINGLE_SIDED_MODE)) return creator_of<SingleSidedModeNote>();
  if (kind == enum_value(NoteType::STATIC_STABILITY)) return creator_of<StaticStabilityNote>();
  return {};
}

}  // namespace

std::unique_ptr<ExplanatoryNoteBase> ExplanatoryNoteFactory::create(std::string_view note_type,
                                                                    std::shared_ptr<const BaseNoteConfig> config) {
  Creator creator;
  {
    // The creator is copied under the lock and called after it is released. Calling it inside
    // would deadlock if it used this factory itself, since std::mutex is not recursive.
    std::lock_guard lock(creators().guard);
    const auto found = creators().by_kind.find(note_type);
    if (found != creators().by_kind.end()) creator = found->second;
  }
  if (!creator) creator = built_in(note_type);
  if (!creator) throw ValueError("Неизвестный тип записки: " + std::string(note_type));
  auto note = creator();
  // If initialize throws, the unique_ptr destroys the note and the caller receives none.
  note->initialize(std::move(config));
  return note;
}

std::unique_ptr<WordExporter> ExplanatoryNoteFactory::create_exporter(std::shared_ptr<StyleSettings> style_settings) {
  return std::make_unique<WordExporter>(std::move(style_settings));
}

std::filesystem::path ExplanatoryNoteFactory::generate_and_export(std::string_view note_type,
                                                                  std::shared_ptr<const BaseNoteConfig> config,
                                                                  const std::optional<std::filesystem::path>& output_path) {
  // An empty path passed in counts as no path, so the configuration's one is tried next. This has
  // to happen before config is moved into create, which leaves the pointer here null.
  std::filesystem::path target = output_path.value_or(std::filesystem::path());
  if (target.empty() && config) target = text::to_path(config->output_path);
  if (target.empty()) throw ValueError("output_path должен быть указан в config или передан как параметр");
  auto note = create(note_type, std::move(config));
  note->generate();
  auto exporter = create_exporter();
  // The result may differ from target, because the exporter can fall back to another file name.
  return note->export_(*exporter, target);
}

void ExplanatoryNoteFactory::set_creator(std::string_view kind, Creator creator) {
  std::lock_guard lock(creators().guard);
  // Erasing a kind that was never installed does nothing, so restoring the built-in note can be
  // repeated.
  if (creator)
    creators().by_kind.insert_or_assign(std::string(kind), std::move(creator));
  else
    creators().by_kind.erase(std::string(kind));
}

}  // namespace velto::notes
