#pragma once
// The paths of the current run (PATHS_WORK, process_config.h): the model source, the module's result
// folder under the source folder, the run folder named after the run start, and the work database
// "Данные/Данные.db" in it. A module runner sets them when it is constructed, in the main process and
// again in each child with the same start name, so every process of a run writes into one folder.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"
#include "infrastructure/config/work/source_path.h"

namespace velto {

// The folder of a run's internal working files, in the run folder.
inline constexpr std::string_view DATA_FOLDER_NAME = "Данные";
// The work database of a run, in the data folder.
inline constexpr std::string_view DATA_BASE_NAME = "Данные.db";

class PathManagerWork {
 public:
  SourcePath source_rm;
  std::filesystem::path dir_result = ".";       // the source folder joined with the mark
  std::filesystem::path dir_result_date = ".";  // dir_result joined with the run start name
  std::string start_name_resalt;                // empty until a run sets it: no run folder yet
  std::filesystem::path path_db = ".";          // Данные.db in the data folder of the run folder

  // Sets up the paths of a run and creates the result folder, the run folder and the data folder.
  // An unknown source kind is a ValueError; a folder that cannot be created an OSError.
  void init(const SourcePath& source_info, std::string_view mark, std::string_view part_name_result);
  void init(const yaml::Node& source_info, std::string_view mark, std::string_view part_name_result);

  // The run's start in the main process: as init, but the run folder must be new. A name that
  // another run took already (one started in the same hundredth) gives way to `start_name(1)`,
  // `start_name(2)`, ...; start_name_resalt is the name taken, which the run's children get.
  void init_new_run(const SourcePath& source_info, std::string_view mark,
                    const std::function<std::string(int later)>& start_name);
  void init_new_run(const yaml::Node& source_info, std::string_view mark,
                    const std::function<std::string(int later)>& start_name);

  // A result file in the run folder (the name may hold a sub-folder); nothing is created.
  std::filesystem::path get_path_save_resalt(std::string_view base_name) const;
  // An internal working file in the data folder, which is created; an empty name gives the folder.
  std::filesystem::path get_path_data(std::string_view base_name = {}) const;
};

// The run paths of this process: empty until a runner sets them.
extern PathManagerWork& PATHS_WORK;

}  // namespace velto
