#pragma once
// The folder layout of the installation: the base folder, the resources root, the help folder and the
// test folder, with the fixed folder, file and icon names.

#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace velto {

struct FolderName {
  static constexpr std::string_view RESOURCES = "resources";
  static constexpr std::string_view HELP = "help";
  static constexpr std::string_view ICONS = "icons";
  static constexpr std::string_view NETWORK_DATA = "network_data";
  static constexpr std::string_view NETWORK_DATA_BUILD = "network_data_build";
  static constexpr std::string_view TEST_RM = "test_rm";
  static constexpr std::string_view VELTO_DATA = "velto_data";
  static constexpr std::string_view EXPORT_HTML = "exportToHTML";
};

// The folder in which a packaged build keeps its own files next to the executable.
inline constexpr std::string_view INTERNAL_DIR_NAME = "_internal";

struct NameFile {
  static constexpr std::string_view LICENSE = "LICENSE.txt";  // the user agreement, in the help folder
  static constexpr std::string_view SETTINGS = "settings.yaml";  // the user settings, in the base folder
};

// The user manual in the help folder, tried in this order.
inline constexpr std::string_view HELP_FILE_NAMES[] = {"Руководство пользователя.pdf",
                                                       "Руководство пользователя.docx"};

// Picture files in the icons folder.
struct Icons {
  static constexpr std::string_view LOAD_PIC = "pic_load.png";
  static constexpr std::string_view MAIN_MENU = "main_menu.png";
  static constexpr std::string_view TASK_LOAD = "task_load.png";
  static constexpr std::string_view TASK_SAVE = "task_save.png";
  static constexpr std::string_view TASK_SAVE_AS = "task_save_as.png";
  static constexpr std::string_view OPEN_SET = "open_set.png";
  static constexpr std::string_view INFO = "info.png";
  static constexpr std::string_view RUN = "run.png";
  static constexpr std::string_view KILL = "kill.png";
  static constexpr std::string_view NOW = "now.png";
  static constexpr std::string_view MODULE_EDIT = "module_edit.png";
  static constexpr std::string_view MODULE_CALC = "module_calc.png";
  static constexpr std::string_view MODULE_STATIC = "module_static.png";
  static constexpr std::string_view MODULE_TKZ = "module_tkz.png";
  static constexpr std::string_view MODULE_OTHER = "module_other.png";
  static constexpr std::string_view PROGRAM = "velto.png";  // the program's own icon (Windows: in the executable)
};

class PathManager {
 public:
  // An empty layout (until the process configuration is built).
  PathManager() = default;
  // The layout around `base_dir`, made absolute with links resolved; without it, the base folder of
  // CONFIG. `executable_dir` is given for an installed (packaged) program, whose help folder may lie
  // next to the executable.
  explicit PathManager(std::optional<std::filesystem::path> base_dir,
                       std::optional<std::filesystem::path> executable_dir = std::nullopt);
  PathManager(const PathManager& other);
  PathManager& operator=(const PathManager& other);

  const std::filesystem::path& base_dir() const { return base_dir_; }
  // The resources root: "resources" in the base folder, else "resources" in "_internal", else the first.
  const std::filesystem::path& resources_dir() const { return resources_dir_; }
  std::filesystem::path icons_dir() const;
  std::filesystem::path network_data_dir() const;
  std::filesystem::path network_data_build_dir() const;
  std::filesystem::path velto_data_dir() const;
  std::filesystem::path export_html_dir() const;

  std::filesystem::path in_base(std::initializer_list<std::filesystem::path> parts) const;
  std::filesystem::path in_resources(std::initializer_list<std::filesystem::path> parts) const;

  // The first existing of: "help" next to the executable (installed program only), then in the base
  // folder "resources/help", "_internal/help", "help". Cached once found; none is a FileNotFoundError
  // "Папка help не найдена. Искали: " with the folders tried (asked again next time).
  std::filesystem::path help_dir() const;
  // The first name that exists in the help folder, or no value.
  std::optional<std::filesystem::path> find_in_folder_help(std::initializer_list<std::string_view> names) const;
  std::optional<std::filesystem::path> get_manual() const;
  // "test_rm" in the help folder (when there is one), else "test_rm" of the resources root; cached.
  std::filesystem::path test_rm() const;

  // The RastrWin3 user folder "Documents/RastrWin3" of the user's profile (USERPROFILE, else HOME),
  // found once per process. FileNotFoundError "Не найдены USERPROFILE/HOME для определения пути к
  // RastrWin3" when neither is set.
  static std::filesystem::path get_path_rastrwin3();
  // The same from given values of USERPROFILE and HOME (empty: unset).
  static std::filesystem::path rastrwin3_folder(std::string_view userprofile, std::string_view home);

 private:
  std::filesystem::path base_dir_;
  std::filesystem::path resources_dir_;
  std::optional<std::filesystem::path> executable_dir_;
  mutable std::mutex cache_mutex_;
  mutable std::optional<std::filesystem::path> help_dir_;
  mutable std::optional<std::filesystem::path> test_rm_;
};

}  // namespace velto
