/*
 * Turns a task into a YAML mapping and back, and guards both directions. load reads the file,
 * converts an old layout in place and leaves the field checks to from_dict, which also renames
 * former panels and refuses badly typed switches. save writes to_dict through a check that loads
 * the written file again with the same load, so a change to what load accepts also changes what
 * can be saved. update sets one field by name, and gen_panels hands out panels that share their
 * values with the task.
 */
#include "application/task/task_all.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "application/task/panel_switches.h"
#include "application/task/task_file_migration.h"
#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/fs/yaml_scalar.h"
#include "core/text/local_time.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// FIELDS is the one list of permitted top-level keys, used by both from_dict and update.
bool is_field(std::string_view key) {
  return std::find(TaskAll::FIELDS.begin(), TaskAll::FIELDS.end(), key) != TaskAll::FIELDS.end();
}

// A text field's value: a text as it is, another scalar in its YAML text form, the empty text for null.
std::string text_field(const yaml::Node& value, std::string_view field, std::string_view origin) {
  switch (value.kind()) {
    case yaml::Node::Kind::null: return {};
    case yaml::Node::Kind::text: return value.as_text();
    case yaml::Node::Kind::boolean: return value.as_bool() ? "true" : "false";
    case yaml::Node::Kind::integer: return std::to_string(value.as_int());
    case yaml::Node::Kind::real: return yaml::real_text(value.as_double());
    // Lists and mappings end here, as they have no plain text form.
    default:
      throw TypeError(fmt::format("Поле {} задания {} должно быть текстом, а не {}", field, origin,
                                  yaml::Node::kind_name(value.kind())));
  }
}

// A mapping field's value: a mapping, or the empty mapping for null.
yaml::Node mapping_field(const yaml::Node& value, std::string_view field, std::string_view origin) {
  if (value.is_null()) return yaml::Node::mapping();
  if (!value.is_mapping())
    throw TypeError(fmt::format("Поле {} задания {} должно быть словарём, а не {}", field, origin,
                                yaml::Node::kind_name(value.kind())));
  return value;
}

}  // namespace

std::string TaskAll::current_time_text() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const std::tm local = text::local_time(seconds);
  // The remainder within the second, from 0 to 999999. It is padded to six digits below, so 5000
  // microseconds read .005000; an exact second gets no fraction at all.
  const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  if (micros > 0) text += fmt::format(".{:06}", micros);
  return text;
}

// A file that its own load cannot read back (a key over the reader's length limit, say) would lose the
// task at the next start: the written file is loaded before it replaces the old one.
void TaskAll::save(const std::filesystem::path& path) const {
  const yaml::Node data = to_dict();
  // The callback throws to refuse the written file, so it must check that file and not the
  // in-memory task.
  yaml::save_yaml(path, data, [&](const std::filesystem::path& written) {
    const auto refuse = [&](std::string_view reason) {
      return ValueError(fmt::format("Задание не сохранено в файл {}: записанный файл {}", text::path_text(path), reason));
    };
    // Declared outside the try so that only a failure to load is reported as unreadable; the
    // comparison below has its own message.
    std::optional<TaskAll> back;
    try {
      back = load(written);
    } catch (const std::exception& e) {
      rethrow_as(refuse(fmt::format("не читается ({})", e.what())));
    }
    // Compared as YAML text, so that a NaN reads back as itself.
    if (yaml::dump_yaml(back->to_dict()) != yaml::dump_yaml(data)) throw refuse("читается не так, как было записано");
  });
}

TaskAll TaskAll::load(const std::filesystem::path& path) {
  const std::string shown = text::path_text(path);
  yaml::Node data = yaml::open_yaml(path);
  // Checked before the layout test and the conversion, which work on a top-level mapping.
  if (!data.is_mapping())
    throw ValueError(fmt::format("Файл задания {} не содержит словарь верхнего уровня", shown));
  // Has to come before from_dict, which refuses every top-level key outside FIELDS.
  if (task_file::is_old_layout(data)) task_file::convert_old_layout(data, path);
  return from_dict(data, shown);
}

TaskAll TaskAll::from_dict(const yaml::Node& data, std::string_view origin) {
  if (!data.is_mapping()) throw ValueError(fmt::format("Файл задания {} не содержит словарь верхнего уровня", origin));
  // An unknown key is an error rather than ignored: it would otherwise be lost at the next save,
  // since to_dict writes only the known fields.
  for (const std::string& key : data.keys())
    if (!is_field(key)) throw ValueError(fmt::format("Неизвестный ключ {} в файле задания {}", key, origin));
  const yaml::Node* panels = data.find("panels");
  // panels is the only required key. A missing version, for one, becomes an empty text, and panels
  // present but null counts as an empty mapping.
  if (!panels) throw ValueError(fmt::format("В файле задания {} нет ключа panels", origin));

  TaskAll task;
  // Must outlive the lambda's results, because field returns a reference to it for a missing key.
  const yaml::Node empty;
  const auto field = [&](std::string_view name) -> const yaml::Node& {
    const yaml::Node* value = data.find(name);
    return value ? *value : empty;
  };
  task.version = text_field(field("version"), "version", origin);
  task.name_module = text_field(field("name_module"), "name_module", origin);
  // Without the key the task keeps the created_at it was constructed with; a stored null, by
  // contrast, gives an empty text.
  if (const yaml::Node* created = data.find("created_at")) task.created_at = text_field(*created, "created_at", origin);
  task.source = mapping_field(field("source"), "source", origin);
  // Former panel names are replaced before the panels are built, so the switch check and its
  // message work with the current names.
  task.panels = TaskPanels::from_node(task_file::rename_former_panels(mapping_field(*panels, "panels", origin)));
  require_switches(task.panels, origin);
  task.settings = mapping_field(field("settings"), "settings", origin);
  return task;
}

bool TaskAll::update(std::string_view field, yaml::Node value) {
  if (!is_field(field)) return false;
  // Stricter than text_field in from_dict: numbers, booleans and null are refused, not converted.
  const auto require_text = [&]() -> std::string {
    if (!value.is_text()) throw TypeError(fmt::format("Поле {} задания должно быть текстом", field));
    return value.as_text();
  };
  // Each branch checks the value before assigning, so an exception leaves the field as it was. The
  // last branch relies on is_field having ruled out other names: a name added to FIELDS without
  // its own branch would overwrite settings.
  if (field == "version") version = require_text();
  else if (field == "name_module") name_module = require_text();
  else if (field == "created_at") created_at = require_text();
  else if (field == "source") source = mapping_field(value, field, "задание");
  else if (field == "panels") panels = TaskPanels::from_node(mapping_field(value, field, "задание"));
  else settings = mapping_field(value, field, "задание");
  return true;
}

yaml::Node TaskAll::to_dict() const {
  return yaml::Node::mapping({
      {"version", version},
      {"name_module", name_module},
      {"created_at", created_at},
      {"source", source},
      {"panels", panels.to_node()},
      {"settings", settings},
  });
}

std::vector<DataPanel> TaskAll::gen_panels(bool only_enable) const {
  std::vector<DataPanel> result;
  result.reserve(panels.size());
  for (const auto& entry : panels.entries()) {
    // The panel receives the entry's pointer, so edits reach the task even though this method is
    // const. An entry with a null pointer gets a fresh mapping the task does not see.
    DataPanel panel(entry.key, entry.values);
    // A panel without the disable flag counts as enabled and is kept.
    if (only_enable && panel.disable()) continue;
    result.push_back(std::move(panel));
  }
  return result;
}

bool operator==(const TaskAll& a, const TaskAll& b) {
  // created_at takes part, so tasks with equal content made at different moments are not equal.
  return a.version == b.version && a.name_module == b.name_module && a.created_at == b.created_at &&
         a.source == b.source && a.panels == b.panels && a.settings == b.settings;
}

}  // namespace velto
