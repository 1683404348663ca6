#pragma once
// The note factory: a new note of a kind, initialised with its configuration. The note kinds install
// their creators at start; a known kind whose note is not in this build refuses as a missing module.

#include <functional>
#include <memory>
#include <string_view>

#include "domain/explanatory_notes/core/base_with_appendices.h"

namespace velto::notes {

class ExplanatoryNoteFactory {
 public:
  using Creator = std::function<std::unique_ptr<ExplanatoryNoteWithAppendices>()>;

  // ValueError for a kind that is not a NoteType value; the missing-module refusal for a kind
  // without a creator.
  static std::unique_ptr<ExplanatoryNoteWithAppendices> create(std::string_view kind,
                                                               std::shared_ptr<const BaseNoteConfig> config);
  // Installs the creator of a kind (an empty one removes it).
  static void set_creator(std::string_view kind, Creator creator);
};

}  // namespace velto::notes
