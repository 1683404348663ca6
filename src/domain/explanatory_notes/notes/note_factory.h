#pragma once
// The note factory: a new note of a named kind, initialised with its configuration, and the one call
// that generates and exports it. A creator installed for a kind (tests, later kinds) takes the place
// of the built-in one.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/export/word/word_exporter.h"

namespace velto::notes {

class ExplanatoryNoteFactory {
 public:
  using Creator = std::function<std::unique_ptr<ExplanatoryNoteBase>()>;

  // ValueError "Неизвестный тип записки: {note_type}" for a kind without a note; the errors of the
  // note's initialize.
  static std::unique_ptr<ExplanatoryNoteBase> create(std::string_view note_type,
                                                     std::shared_ptr<const BaseNoteConfig> config);
  static std::unique_ptr<WordExporter> create_exporter(std::shared_ptr<StyleSettings> style_settings = nullptr);
  // Creates, generates and exports with the plain Word writer to the path given, else the
  // configuration's output_path; gives the path written. ValueError when neither names a path.
  static std::filesystem::path generate_and_export(std::string_view note_type, std::shared_ptr<const BaseNoteConfig> config,
                                                   const std::optional<std::filesystem::path>& output_path = std::nullopt);

  // Installs the creator of a kind (an empty one restores the built-in note of the kind).
  static void set_creator(std::string_view kind, Creator creator);
};

}  // namespace velto::notes
