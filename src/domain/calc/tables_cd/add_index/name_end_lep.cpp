/*
 * Splits a line-end name at its first separator into the line and the object. The constructors
 * throw on a bad name, while the parse functions test the same two conditions first and return
 * nothing instead.
 */
#include "domain/calc/tables_cd/add_index/name_end_lep.h"

#include "core/error/error.h"
#include "core/text/strings.h"

namespace velto {
namespace {

constexpr std::string_view kNameEndLepRepair = "в схеме ремонта";

}  // namespace

NameEndLep::NameEndLep(std::string name) : name_(std::move(name)) {
  if (text::strip(name_).empty()) throw ValueError("Пустое наименование конца ЛЭП");
  // The separator includes its outer blanks, so a name that starts or ends with the bare words is
  // refused. A separator with nothing beside it passes and leaves an empty part.
  const std::size_t separator = name_.find(KEY_SEPARATE);
  if (separator == std::string::npos)
    throw ValueError("В наименовании «" + name_ + "» нет «" + std::string(text::strip(KEY_SEPARATE)) + "»");
  name_len_ = std::string(text::strip(std::string_view(name_).substr(0, separator)));
  name_object_end_ = std::string(text::strip(std::string_view(name_).substr(separator + KEY_SEPARATE.size())));
}

std::optional<NameEndLepControl> NameEndLepControl::parse(std::string name) {
  if (text::strip(name).empty() || name.find(KEY_SEPARATE) == std::string::npos) return std::nullopt;
  return NameEndLepControl(std::move(name));
}

NameEndLepDisable::NameEndLepDisable(std::string name) : NameEndLep(std::move(name)) {
  // "А в схеме ремонта Б" becomes "А"; name() still returns the full text.
  if (const std::size_t repair = name_object_end_.find(kNameEndLepRepair); repair != std::string::npos)
    name_object_end_ = std::string(text::strip(std::string_view(name_object_end_).substr(0, repair)));
}

std::optional<NameEndLepDisable> NameEndLepDisable::parse(std::string name) {
  if (text::strip(name).empty() || name.find(KEY_SEPARATE) == std::string::npos) return std::nullopt;
  return NameEndLepDisable(std::move(name));
}

}  // namespace velto
