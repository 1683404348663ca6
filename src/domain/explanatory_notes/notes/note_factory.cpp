#include "domain/explanatory_notes/notes/note_factory.h"

#include <map>
#include <mutex>
#include <string>

#include "core/error/error.h"
#include "core/error/missing_module.h"
#include "domain/explanatory_notes/notes/ur_fill/constants.h"

namespace velto::notes {
namespace {

struct Creators {
  std::mutex guard;
  std::map<std::string, ExplanatoryNoteFactory::Creator, std::less<>> by_kind;
};

Creators& creators() {
  static Creators instance;
  return instance;
}

}  // namespace

std::unique_ptr<ExplanatoryNoteWithAppendices> ExplanatoryNoteFactory::create(std::string_view kind,
                                                                                std::shared_ptr<const BaseNoteConfig> config) {
  if (!enum_find_value<NoteType>(kind)) throw ValueError("Неизвестный тип пояснительной записки: " + std::string(kind));
  Creator creator;
  {
    std::lock_guard lock(creators().guard);
    const auto found = creators().by_kind.find(kind);
    if (found != creators().by_kind.end()) creator = found->second;
  }
  if (!creator) throw_missing_module("пояснительная записка (" + std::string(kind) + ")");
  auto note = creator();
  note->initialize(std::move(config));
  return note;
}

void ExplanatoryNoteFactory::set_creator(std::string_view kind, Creator creator) {
  std::lock_guard lock(creators().guard);
  if (creator)
    creators().by_kind.insert_or_assign(std::string(kind), std::move(creator));
  else
    creators().by_kind.erase(std::string(kind));
}

}  // namespace velto::notes
