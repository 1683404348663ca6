/*
 * Exercises loading, saving and merging of the user settings through real files in temporary
 * folders. sample_settings builds the object that the golden file must match; other tests write
 * small YAML texts and check which values come from the file, which fall back to defaults and
 * which are held back. Some of them touch process-wide state (the first-start flag, USER,
 * PATHS_WORK), so they put it into a known state before the call they check.
 */
#include "infrastructure/config/user/user_settings.h"

#include <gtest/gtest.h>

#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "infrastructure/config/first_start/settings_first_start.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"
#include "support/temp_base_folder.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Lies in the source tree and is only read here; whatever the tests save goes to a temporary
// folder.
stdfs::path golden_file() { return test::source_root() / "tests/infrastructure/config/settings/golden_settings.yaml"; }

// Settings with a changed value in every section.
UserSettings sample_settings() {
  UserSettings settings;
  settings.common.load_same_name_files = false;
  settings.common.path_pattern_rg2 = "C:\\Шаблоны\\режим.rg2";
  settings.calc.number_combination_start = 5;
  settings.calc.fix_high_u = false;
  settings.tkz.time_kz_110 = 0.25;
  settings.general.inkscape_path = "/usr/bin/inkscape";
  settings.general.max_processors = 4;
  settings.network.min_scope = 70.5;
  settings.update.skipped_version = "1.3.4";
  settings.ui_color.set_theme("light");
  settings.recent_tasks.add_file("tkz", "/work/задания/первое.tkz");
  settings.recent_tasks.add_file("calc", "/work/задания/лето.calc");
  // Given without the "per_module" wrapper, which from_raw accepts as well; the saved form has to
  // match the golden file all the same.
  settings.ui_sidebar = UISidebarSettings::from_raw(
      yaml::parse_yaml("calc:\n  Исходные данные:\n    Модель:\n      - Изменение модели\n      - Фильтр\n"));
  return settings;
}

// Covers both directions: the object saves to the golden text, and the golden text loads to an
// equal object that saves to the same text again. Comparing the raw text also catches a changed
// key order or number format, which a comparison of parsed trees could miss. A change to the saved
// layout therefore needs the golden file changed with it.
TEST(UserSettings, SavedFileMatchesTheGoldenFileAndReadsBackTheSame) {
  TempDir dir;
  const UserSettings settings = sample_settings();
  settings.save(dir / "settings.yaml");
  EXPECT_EQ(read_file(dir / "settings.yaml"), read_file(golden_file()));

  const UserSettings loaded = UserSettings::load(golden_file());
  EXPECT_EQ(loaded, settings);
  loaded.save(dir / "again.yaml");
  EXPECT_EQ(read_file(dir / "again.yaml"), read_file(golden_file()));
}

TEST(UserSettings, MissingFileGivesDefaultsAndRaisesTheFirstStartFlag) {
  TempDir dir;
  // The flag is static and outlives a test, so it is cleared first; a true left over from an
  // earlier load would make the check below meaningless.
  SettingsFirstStart::execute_settings = false;
  const UserSettings loaded = UserSettings::load(dir / "settings.yaml");
  EXPECT_EQ(loaded, UserSettings{});
  EXPECT_TRUE(SettingsFirstStart::execute_settings);
  // Loading creates nothing on disk; the defaults exist in memory until something saves them.
  EXPECT_FALSE(stdfs::exists(dir / "settings.yaml"));
}

TEST(UserSettings, SectionsTakeDefaultsForMissingKeysAndDropUnknownOnes) {
  TempDir dir;
  // The quoted values check the conversion of text: 'no' must become false and '7' the integer 7.
  // The whole numbers 80 and 1 must be accepted for floating-point fields.
  write_file(dir / "settings.yaml",
             "calc:\n  unknown_key: 1\n  show_number_srs: 'no'\n  number_combination_start: '7'\n"
             "network:\n  min_scope: 80\n  u_nom_scope_rst: 110.5\n"
             "tkz:\n  time_kz_35: 1\n");
  const UserSettings loaded = UserSettings::load(dir / "settings.yaml");
  EXPECT_TRUE(loaded.calc.avr);
  EXPECT_FALSE(loaded.calc.show_number_srs);
  EXPECT_EQ(loaded.calc.number_combination_start, 7);
  EXPECT_EQ(loaded.network.min_scope, 80.0);
  EXPECT_EQ(loaded.network.u_nom_scope_rst, 110.5);
  // Defaults are filled in key by key: the network section is present in the file, yet this key is
  // not, so it keeps 30.0.
  EXPECT_EQ(loaded.network.u_nom_scope_rg2, 30.0);
  EXPECT_EQ(loaded.tkz.time_kz_35, 1.0);
  EXPECT_FALSE(loaded.to_dict().at("calc").contains("unknown_key"));
  EXPECT_EQ(loaded.ui_color.get_theme(), "dark");
}

TEST(UserSettings, ThemeFromItsNameOrFromTheOldColourLayout) {
  TempDir dir;
  write_file(dir / "a.yaml", "ui_color:\n  theme: light\n");
  EXPECT_EQ(UserSettings::load(dir / "a.yaml").ui_color.get_theme(), "light");

  // The older layout kept single colours under "user_config_ui" and no theme.
  write_file(dir / "b.yaml", "user_config_ui:\n  TEXT_PRIMARY: '#123456'\n  NOT_A_COLOUR: '#000000'\n");
  // With no theme named, the default dark theme is the base and the single colours are laid over
  // it: TEXT_PRIMARY takes the file's value, DEFAULT keeps its own, and the unknown colour name
  // does not make the load fail.
  const UserSettings old = UserSettings::load(dir / "b.yaml");
  EXPECT_EQ(old.ui_color.get_theme(), "dark");
  EXPECT_EQ(old.ui_color.get(ThemeColor::TEXT_PRIMARY), "#123456");
  EXPECT_EQ(old.ui_color.get(ThemeColor::DEFAULT), "#1E1E1E");
  old.save(dir / "b.yaml");
  // The saved section holds the theme's name alone, so the single colour #123456 is not carried
  // over into it.
  EXPECT_EQ(yaml::open_yaml(dir / "b.yaml").at("ui_color"), yaml::Node::mapping({{"theme", "dark"}}));
}

// One bad value discards the whole file. In the "wrong type" case calc.avr is readable as false,
// yet the loaded object must equal the plain defaults, with no half-read mixture. The broken text
// stays in place after loading and moves to the .bad file when the object is saved.
TEST(UserSettings, UnreadableFileGivesDefaultsAndIsKeptAsBadAtTheNextSave) {
  const struct {
    const char* what;
    const char* content;
  } cases[] = {
      {"top level is a list", "- calc\n- tkz\n"},
      {"unknown theme", "ui_color:\n  theme: blue\ncalc:\n  avr: false\n"},
      {"not YAML", "calc: [unclosed\n  avr: false\n"},
      {"wrong type", "calc:\n  avr: false\n  number_combination_start: первая\n"},
      {"section not a mapping", "general: 5\n"},
      {"not UTF-8 nor CP1251", "calc:\n  avr: \x98\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const stdfs::path file = dir / "settings.yaml";
    write_file(file, c.content);
    // An unreadable file is not a missing one: the flag must still be false after the load, or a
    // damaged file would be taken for a first start.
    SettingsFirstStart::execute_settings = false;
    test::LogCapture log;
    const UserSettings loaded = UserSettings::load(file);
    EXPECT_EQ(loaded, UserSettings{});
    EXPECT_FALSE(SettingsFirstStart::execute_settings);
    EXPECT_TRUE(log.contains("Ошибка загрузки настроек: ", "error")) << log.text();
    EXPECT_EQ(read_file(file), c.content);  // untouched until a save

    // The save must go through the loaded object to the same path. Afterwards the old text is
    // found under .bad and the file itself loads again as defaults.
    loaded.save(file);
    EXPECT_EQ(read_file(dir / "settings.yaml.bad"), c.content);
    EXPECT_EQ(UserSettings::load(file), UserSettings{});
    EXPECT_TRUE(log.contains("settings.yaml.bad", "warning"));
    // Only the unreadable file is kept: a second save leaves it alone.
    loaded.save(file);
    EXPECT_EQ(read_file(dir / "settings.yaml.bad"), c.content);
  }
}

TEST(UserSettings, TaskCopyLeavesOutRecentTasks) {
  const yaml::Node task = sample_settings().to_task_dict();
  // Comparing the key list as a vector fixes the order of the sections too. The sample has recent
  // tasks filled in, so their absence comes from to_task_dict and not from an empty section.
  EXPECT_EQ(task.keys(), (std::vector<std::string>{"common", "calc", "tkz", "general", "network", "update",
                                                    "ui_color", "ui_sidebar"}));
}

TEST(UserSettings, SetDataFromDictReplacesWholeSectionsButNotTheTheme) {
  // The call under test writes to the default settings file, so the temporary base folder has to
  // be in place before it and live until the last check.
  test::TempBaseFolder base;
  // Installed before the call because the template check reports through a dialog; the scripted
  // one records the message for the checks below.
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  UserSettings settings = sample_settings();
  const yaml::Node data = yaml::parse_yaml(
      "calc:\n  avr: false\n"
      "ui_color:\n  theme: default\n"
      "general:\n  max_processors: 2\n"
      "common:\n  path_pattern_rst: /нет/динамика.rst\n");
  settings.set_data_from_dict(data, true);
  EXPECT_FALSE(settings.calc.avr);
  EXPECT_EQ(settings.calc.number_combination_start, 1);  // not merged with the old section
  EXPECT_TRUE(settings.calc.fix_high_u);
  EXPECT_EQ(settings.general.max_processors, 2);
  // The sample had /usr/bin/inkscape here. The given general section names only max_processors, so
  // the path falls back to its default, the empty text.
  EXPECT_EQ(settings.general.inkscape_path, "");
  EXPECT_EQ(settings.ui_color.get_theme(), "light");
  EXPECT_EQ(settings.tkz.time_kz_110, 0.25);  // sections not given keep their values
  EXPECT_EQ(settings.common.path_pattern_rg2, "");
  // The template check of the new common section reports what is missing, repairing nothing.
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Ошибка задания пути к шаблонам");
  EXPECT_TRUE(dialogs->shown()[0].text.starts_with("Исправьте в настройках путь к шаблонам:\n режим.rg2 (), \n"));
  EXPECT_NE(dialogs->shown()[0].text.find("динамика.rst (/нет/динамика.rst)"), std::string::npos);
  // Saved to the default file of the base folder.
  EXPECT_EQ(UserSettings::load(base / "settings.yaml"), settings);
}

TEST(UserSettings, ATaskCopyAppliesAllButTheThemeAndTheProgramToRun) {
  UserSettings settings;
  settings.general.inkscape_path = "/opt/inkscape/bin/inkscape";
  settings.update.skipped_version = "1.2.0";
  const yaml::Node data = yaml::parse_yaml(
      "calc:\n  avr: false\n"
      "tkz:\n  time_kz_110: 0.5\n"
      "network:\n  min_scope: 80\n"
      "general:\n  inkscape_path: /tmp/чужой/inkscape\n  max_processors: 64\n"
      "update:\n  skipped_version: 9.9.9\n"
      "ui_color:\n  theme: light\n");
  // Copied before the call, so the theme can be compared with its earlier state whatever the
  // default is.
  const UserSettings before = settings;
  settings.apply_task_settings(data);
  EXPECT_FALSE(settings.calc.avr);
  EXPECT_EQ(settings.tkz.time_kz_110, 0.5);
  EXPECT_EQ(settings.network.min_scope, 80);
  // The general section is taken over except for one key: max_processors comes from the task,
  // while inkscape_path keeps the user's own value, because a task file from elsewhere must not
  // choose which program gets started.
  EXPECT_EQ(settings.general.max_processors, 64);
  EXPECT_EQ(settings.update.skipped_version, "9.9.9");
  EXPECT_EQ(settings.general.inkscape_path, "/opt/inkscape/bin/inkscape");
  EXPECT_EQ(settings.ui_color, before.ui_color);
}

// Sections are applied one after another with no rollback: calc is already replaced when the text
// in time_kz_35 throws, and general, which comes later, keeps its default 0. A caller that needs
// all or nothing has to work on a copy.
TEST(UserSettings, SetDataFromDictStopsAtABadSection) {
  UserSettings settings;
  const yaml::Node data = yaml::parse_yaml("calc:\n  avr: false\ntkz:\n  time_kz_35: долго\ngeneral:\n  max_processors: 3\n");
  EXPECT_THROW(settings.set_data_from_dict(data), ValueError);
  EXPECT_FALSE(settings.calc.avr);                   // replaced before the failure
  EXPECT_EQ(settings.general.max_processors, 0);    // not reached
}

TEST(UserSettings, TheProcessConfigurationLoadsThemFromTheBaseFolder) {
  test::TempBaseFolder base;
  EXPECT_EQ(UserSettings::default_path(), base / "settings.yaml");
  EXPECT_EQ(USER, UserSettings{});
  write_file(base / "settings.yaml", "calc:\n  avr: false\n");
  // A leftover name is planted so that the empty value after build_process_config proves that the
  // run paths are reset, and were not merely blank from the start.
  PATHS_WORK.start_name_resalt = "прошлый запуск";
  build_process_config();
  EXPECT_FALSE(USER.calc.avr);
  EXPECT_TRUE(PATHS_WORK.start_name_resalt.empty());
  // The work-database tables follow the run paths.
  SourcePath source;
  source.source_type = "FILE";
  source.file = text::path_text(base / "models/a.rg2");
  PATHS_WORK.init(source, "calc", "run");
  // Traced from the source: the model's folder models, then the module name calc, the run name,
  // and the data folder with the database.
  EXPECT_EQ(work_database::path_db(), base / text::to_path("models/calc/run/Данные/Данные.db"));
  // PATHS_WORK is global, so it is put back to its blank state for the tests that follow.
  PATHS_WORK = PathManagerWork{};
}

TEST(CalcSettings, FixFlagsByViolationKind) {
  CalcSettings calc;
  calc.fix_low_u = false;
  // Pairs in a vector, not a map, so the order of the violation kinds is checked as well. The one
  // flag switched off must show up at LOW_U and nowhere else.
  const std::vector<std::pair<std::string, bool>> expected{{"NOT_MODELED", true}, {"HIGH_S", true},
                                                           {"HIGH_I", true},      {"LOW_U", false},
                                                           {"HIGH_U", true},      {"HIGH_SECTION", true}};
  EXPECT_EQ(calc.get_dict_fix_parameters(), expected);
}

}  // namespace
}  // namespace velto
