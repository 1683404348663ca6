/*
 * Gives access to one panel's values by key and takes its name apart into number and display name.
 * The values sit behind a shared pointer that the constructors make sure is set, so the accessors
 * dereference it without a check. Lookups come in three strengths: operator[] and attr throw on a
 * missing key, get returns a fallback, and flag treats a missing key as off. The name is not
 * checked on construction; a malformed one shows up when get_num or get_type_panel is called.
 */
#include "application/task/data_panel.h"

#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/fs/yaml_switch.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "application/task/keys_task_panel.h"

namespace velto {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Both parts are views into the key given to split_key, so that text must outlive them.
struct KeyParts {
  std::string_view number;
  std::string_view type;
};

// The number and the display name of a panel key; the format error when either is missing.
KeyParts split_key(std::string_view key) {
  const std::string_view text = text::lstrip(key);
  std::size_t blank = 0;
  while (blank < text.size() && !is_blank(text[blank])) ++blank;
  // For "12  Graph" blank stops at 2 and type_start at 4, giving "12" and "Graph". For "12" alone
  // both stop at 2, the type is empty and the key is refused.
  std::size_t type_start = blank;
  while (type_start < text.size() && is_blank(text[type_start])) ++type_start;
  const KeyParts parts{text.substr(0, blank), text.substr(type_start)};
  if (parts.number.empty() || parts.type.empty())
    throw ValueError(fmt::format("Ошибка формата имени панели {}", key));
  return parts;
}

}  // namespace

DataPanel::DataPanel(std::string name, std::shared_ptr<yaml::Node> values)
    : name_(std::move(name)), values_(values ? std::move(values) : std::make_shared<yaml::Node>(yaml::Node::mapping())) {
  // Writes through the shared pointer, so other holders of the same node see the null become a
  // mapping too.
  if (values_->is_null()) *values_ = yaml::Node::mapping();
}

DataPanel::DataPanel(std::string name, yaml::Node values)
    : DataPanel(std::move(name), std::make_shared<yaml::Node>(std::move(values))) {}

const yaml::Node& DataPanel::operator[](std::string_view key) const {
  // find tells a missing key from one stored with null: the latter is returned as a null node, not
  // reported as an error.
  if (const yaml::Node* value = values_->find(key)) return *value;
  throw KeyError(fmt::format("Ключ {} отсутствует в панели {}", key, name_));
}

yaml::Node& DataPanel::operator[](std::string_view key) {
  if (yaml::Node* value = values_->find(key)) return *value;
  throw KeyError(fmt::format("Ключ {} отсутствует в панели {}", key, name_));
}

yaml::Node DataPanel::get(std::string_view key, yaml::Node fallback) const {
  if (const yaml::Node* value = values_->find(key)) return *value;
  return fallback;
}

const yaml::Node& DataPanel::attr(std::string_view attribute) const {
  if (const yaml::Node* value = values_->find(text::to_upper(attribute))) return *value;
  throw AttributeError(fmt::format("'DataPanel' объект не имеет атрибута '{}'", attribute));
}

bool DataPanel::flag(std::string_view key) const { return yaml::switch_on(values_->find(key)); }

bool DataPanel::disable() const { return flag(enum_value(KeysTaskPanel::DISABLE_PANEL)); }
bool DataPanel::selection() const { return flag(enum_value(KeysTaskPanel::SELECTION_PANEL)); }
bool DataPanel::visibility() const { return flag(enum_value(KeysTaskPanel::VISIBILITY_PANEL)); }

std::string DataPanel::explanation() const {
  const yaml::Node* value = values_->find(enum_value(KeysTaskPanel::EXPLANATION_PANEL));
  // A note that is not text, such as a number, counts as no note.
  if (!value || !value->is_text()) return {};
  return std::string(text::strip(value->as_text()));
}

std::string DataPanel::to_string() const {
  const std::string note = explanation();
  return note.empty() ? name_ : fmt::format("{} [{}]", name_, note);
}

int DataPanel::get_num() const {
  const std::string_view number = split_key(name_).number;
  int value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole number part must be consumed: "2a" parses as 2 but stops before the "a" and is
  // refused, as is a value too large for int.
  if (ec != std::errc() || end != number.data() + number.size())
    throw ValueError(fmt::format("Ошибка формата имени панели {}", name_));
  return value;
}

std::string DataPanel::get_type_panel() const {
  // Called for its exception alone; the number is dropped.
  get_num();  // a key without a leading number is malformed as a whole
  return std::string(split_key(name_).type);
}

std::string DataPanel::get_key(int num, std::string_view name) { return fmt::format("{} {}", num, name); }

}  // namespace velto
