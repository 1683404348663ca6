/*
 * Reads the YAML settings file into typed sections, turns them back into YAML for the file or for
 * a task, and lets task data replace sections in memory. load() returns either what read_file()
 * built or plain defaults, so one value that throws drops the whole file's result, not just its
 * own section. In that case the object remembers the path, and save() uses it to move the old file
 * aside before writing. Absent sections differ by route: read_file() still builds them, from an
 * empty node, while set_data_from_dict() leaves the current ones alone.
 */
#include "infrastructure/config/user/user_settings.h"

#include <fmt/format.h>

#include "core/error/error_text.h"
#include "core/error/system_text.h"
#include "core/fs/use_yaml.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/config/first_start/settings_first_start.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/settings_fields.h"
#include "infrastructure/config/user/settings_key.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Looked up at the first call and kept, so later log lines do not search for the logger again.
const std::shared_ptr<spdlog::logger>& user_settings_logger() {
  static const auto instance = log::get("velto.infrastructure.config.user.user_settings");
  return instance;
}

std::string key(SettingsKey section) { return std::string(enum_value(section)); }

// Returns a reference into `data`, which must outlive the result. The static empty node gives a
// missing section something valid to refer to, so each section's own reader decides on its
// defaults.
const yaml::Node& section_of(const yaml::Node& data, SettingsKey section) {
  static const yaml::Node none;
  const yaml::Node* found = data.find(enum_value(section));
  return found ? *found : none;
}

// The saved file keeps the user's unreadable one beside it.
void keep_unreadable_file(const stdfs::path& path) {
  // The error_code forms report a failed rename in the log instead of throwing into save().
  std::error_code ec;
  if (!stdfs::exists(path, ec)) return;
  // The suffix is added to the full name: settings.yaml becomes settings.yaml.bad. Replacing the
  // extension would give settings.bad.
  stdfs::path kept = path;
  kept += ".bad";
  stdfs::rename(path, kept, ec);
  if (ec)
    VLOG_ERROR(user_settings_logger(), "Не удалось сохранить нечитаемый файл настроек {} как {}: {}", text::path_text(path),
               text::path_text(kept), error_code_text(ec));
  else
    VLOG_WARN(user_settings_logger(), "Нечитаемый файл настроек сохранен как {}", text::path_text(kept));
}

// Exceptions pass through to load(), the one place that decides to fall back to defaults.
UserSettings read_file(const stdfs::path& path) {
  const yaml::Node data = yaml::open_yaml(path);
  VLOG_INFO(user_settings_logger(), "Загрузка файла настроек {}", text::path_text(path));
  // An empty file is a null document and is accepted: no section is found, so all of them get
  // defaults. A list or a plain value at the top is refused.
  if (!data.is_mapping() && !data.is_null())
    throw TypeError(fmt::format("Файл настроек должен быть словарем, а не {}", yaml::Node::kind_name(data.kind())));

  UserSettings settings;
  const yaml::Node* theme = data.find(enum_value(SettingsKey::UI_COLOR));
  // The second key is asked only when the first is absent; if a file has both, `user_config_ui` is
  // ignored.
  if (theme == nullptr) theme = data.find("user_config_ui");
  settings.ui_color = app_color_from_yaml(theme ? *theme : yaml::Node());
  settings.calc = CalcSettings::from_yaml(section_of(data, SettingsKey::CALC));
  settings.tkz = TKZSettings::from_yaml(section_of(data, SettingsKey::TKZ));
  settings.common = CommonSettings::from_yaml(section_of(data, SettingsKey::COMMON));
  settings.general = GeneralSettings::from_yaml(section_of(data, SettingsKey::GENERAL));
  settings.update = UpdateSettings::from_yaml(section_of(data, SettingsKey::UPDATE));
  settings.recent_tasks = RecentTasks::from_yaml(section_of(data, SettingsKey::RECENT_TASKS));
  settings.network = NetworkRecognitionSettings::from_yaml(section_of(data, SettingsKey::NETWORK));
  settings.ui_sidebar = UISidebarSettings::from_raw(section_of(data, SettingsKey::UI_SIDEBAR));
  return settings;
}

}  // namespace

// A `theme` entry decides alone: colour fields stored beside it are not read.
AppColor app_color_from_yaml(const yaml::Node& node) {
  const yaml::Node& mapping = settings_fields::section_mapping(node, "ui_color");
  if (const yaml::Node* theme = mapping.find("theme")) {
    std::string name;
    settings_fields::read_value(*theme, "ui_color", "theme", name);
    return AppColor(name);
  }
  // Starting from a full theme keeps every colour defined: a mapping with two colour fields
  // changes those two, and an empty one gives the plain dark theme.
  AppColor colors("dark");
  for (const auto& [field, value] : mapping.entries()) {
    // A key that names no ThemeColor is skipped, so an unknown entry does not make the whole
    // settings file fail to load.
    const auto color = enum_find_name<ThemeColor>(field);
    if (!color) continue;
    std::string hex;
    settings_fields::read_value(value, "ui_color", field, hex);
    colors.set(*color, std::move(hex));
  }
  return colors;
}

stdfs::path UserSettings::default_path() { return PATHS.in_base({NameFile::SETTINGS}); }

UserSettings UserSettings::load(const stdfs::path& path) {
  std::error_code ec;
  // This form of exists() also returns false on an error, so a path that cannot be queried takes
  // the same way as a missing file.
  if (!stdfs::exists(path, ec)) {
    SettingsFirstStart::execute_settings = true;
    VLOG_INFO(user_settings_logger(), "Создание файла настроек со значениями по умолчанию");
    return UserSettings{};
  }
  try {
    return read_file(path);
  } catch (const std::exception& e) {
    VLOG_ERROR(user_settings_logger(), "Ошибка загрузки настроек: {}\n{}", e.what(), format_traceback(e));
    UserSettings defaults;
    // Marks the defaults as standing in for an existing file, which save() then keeps. The
    // missing-file branch sets no mark because there is nothing to keep.
    defaults.unreadable_file_ = path;
    return defaults;
  }
}

yaml::Node UserSettings::to_dict() const {
  // A new section has to be added here, in read_file() and in operator==, and in
  // set_data_from_dict() if a task may replace it. Left out of one of them, it would be saved but
  // not loaded, or its changes would not count in comparisons.
  return yaml::Node::mapping({{key(SettingsKey::COMMON), common.to_yaml()},
                              {key(SettingsKey::CALC), calc.to_yaml()},
                              {key(SettingsKey::TKZ), tkz.to_yaml()},
                              {key(SettingsKey::GENERAL), general.to_yaml()},
                              {key(SettingsKey::NETWORK), network.to_yaml()},
                              {key(SettingsKey::UPDATE), update.to_yaml()},
                              {key(SettingsKey::UI_COLOR), yaml::Node::mapping({{"theme", ui_color.get_theme()}})},
                              {key(SettingsKey::RECENT_TASKS), recent_tasks.to_yaml()},
                              {key(SettingsKey::UI_SIDEBAR), ui_sidebar.to_yaml()}});
}

yaml::Node UserSettings::to_task_dict() const {
  // Works on a fresh copy, so erasing sections does not touch this object.
  yaml::Node out = to_dict();
  for (SettingsKey excluded : EXCLUDE_FROM_TASK_FILE) out.erase(enum_value(excluded));
  return out;
}

void UserSettings::save(const stdfs::path& path) const {
  if (unreadable_file_) {
    std::error_code ec;
    // Compares the files themselves, not the spelling of the paths, so a relative and an absolute
    // path to one file match. Saving elsewhere leaves the mark set for a later save over the
    // unreadable file.
    if (stdfs::equivalent(*unreadable_file_, path, ec)) {
      keep_unreadable_file(path);
      // Without this reset the next save would rename the good file just written to ".bad". The
      // member is mutable because save() is const.
      unreadable_file_.reset();
    }
  }
  yaml::save_yaml(path, to_dict());
}

// Presence of the key decides, not its content: {calc: null} rebuilds calc from null, while a
// mapping without calc keeps the current one.
void UserSettings::set_data_from_dict(const yaml::Node& data, bool save_to_yaml) {
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::CALC))) calc = CalcSettings::from_yaml(*value);
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::TKZ))) tkz = TKZSettings::from_yaml(*value);
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::COMMON))) {
    common = CommonSettings::from_yaml(*value);
    // A child process shows nothing: the main process checked the templates before the run.
    common.check_pattern_path(false, current_child() ? TemplateReport::log : TemplateReport::dialogs);
  }
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::GENERAL)))
    general = GeneralSettings::from_yaml(*value);
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::UPDATE))) update = UpdateSettings::from_yaml(*value);
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::RECENT_TASKS)))
    recent_tasks = RecentTasks::from_yaml(*value);
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::UI_SIDEBAR)))
    ui_sidebar = UISidebarSettings::from_raw(*value);
  if (const yaml::Node* value = data.find(enum_value(SettingsKey::NETWORK)))
    network = NetworkRecognitionSettings::from_yaml(*value);
  if (save_to_yaml) save();
}

void UserSettings::apply_task_settings(const yaml::Node& data) {
  // Anything but a mapping leaves the current settings as they are.
  if (!data.is_mapping()) return;
  // Only the listed sections are copied over, so other keys in the task data never reach
  // set_data_from_dict().
  yaml::Node calculation = yaml::Node::mapping();
  for (const SettingsKey key : TASK_SETTINGS_SECTIONS)
    if (const yaml::Node* section = data.find(enum_value(key))) calculation.set(enum_value(key), *section);
  // The general section is replaced as a whole below, so the user's own path has to be taken
  // before that call and put back after it.
  const std::string own_inkscape = general.inkscape_path;
  // Saving is off: the task's values stay in memory and do not overwrite the user's file.
  set_data_from_dict(calculation, false);
  general.inkscape_path = own_inkscape;
}

void UserSettings::remember_recent_task_file(std::string_view module_mark, std::string_view file_path, bool persist) {
  // With `persist` false the entry stays in memory until some later save().
  recent_tasks.add_file(module_mark, file_path);
  if (persist) save();
}

// unreadable_file_ is left out on purpose of comparison: defaults standing in for a bad file equal
// ordinary defaults with the same sections.
bool UserSettings::operator==(const UserSettings& other) const {
  return common == other.common && calc == other.calc && tkz == other.tkz && general == other.general &&
         network == other.network && update == other.update && ui_color == other.ui_color &&
         recent_tasks == other.recent_tasks && ui_sidebar == other.ui_sidebar;
}

}  // namespace velto
