#pragma once
// Notes after a calculation: the calculation type chooses the note kind, its title and its file in
// the output folder, and the note factory writes it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/explanatory_notes/core/content_tree.h"
#include "domain/explanatory_notes/core/note_configs.h"

namespace velto::notes {

struct CalculationNoteKind {
  std::string_view calculation_type;
  std::string_view note_type;  // empty: no note kind
  std::string_view title;
};

// The known calculation types; any other has the title "Пояснительная записка" and no kind.
const CalculationNoteKind& calculation_note_kind(std::string_view calculation_type);

class ExplanatoryNotesModule {
 public:
  // `data_source` is the path every note's config gets; the folder defaults to
  // "output/explanatory_notes" under the current folder and is created here.
  explicit ExplanatoryNotesModule(std::string data_source = {},
                                  std::optional<std::filesystem::path> output_dir = std::nullopt);

  const std::filesystem::path& output_dir() const { return output_dir_; }

  // The note of a finished calculation; results may carry "year", "author", "date", "project",
  // "region". ValueError "Unknown calculation type: {calculation_type}"; a failed generation is a
  // RuntimeError "Failed to generate {note_type} note" with the cause chained.
  std::filesystem::path generate_after_calculation(std::string_view calculation_type, const Node& results);
  // A note of a kind from a ready configuration, named with "manual" when it has no year.
  std::filesystem::path generate_manual(std::string_view note_type, std::shared_ptr<BaseNoteConfig> config);

  // The configuration record of a kind made from calculation results.
  std::shared_ptr<BaseNoteConfig> config_from_results(std::string_view calculation_type, const Node& results) const;

 private:
  std::string data_source_;
  std::filesystem::path output_dir_;
};

}  // namespace velto::notes
