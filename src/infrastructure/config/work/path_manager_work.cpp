/*
 * Computes the paths of one run and creates its folders. The overloads taking YAML only convert
 * the source and pass it on; init_new_run() first claims a new folder and then calls init() with
 * that folder's name. init() fills a separate object and moves it over this one at the end, so an
 * exception on the way leaves the previous paths in place.
 */
#include "infrastructure/config/work/path_manager_work.h"

#include "core/fs/file.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// A source without a path (the `other` module) means the working folder: named in full, it stays the same
// folder when the working folder changes and can be shown to the user.
std::filesystem::path source_folder(const SourcePath& source_info) {
  const std::filesystem::path dir = source_info.dir();
  return dir.empty() ? std::filesystem::current_path() : std::filesystem::absolute(dir);
}

}  // namespace

void PathManagerWork::init(const yaml::Node& source_info, std::string_view mark, std::string_view part_name_result) {
  init(SourcePath::from_yaml(source_info), mark, part_name_result);
}

void PathManagerWork::init(const SourcePath& source_info, std::string_view mark, std::string_view part_name_result) {
  PathManagerWork next;
  next.source_rm = source_info;
  next.dir_result = fs::make_folder(source_folder(source_info) / text::to_path(mark));
  next.start_name_resalt = std::string(part_name_result);
  next.dir_result_date = fs::make_folder(next.dir_result / text::to_path(part_name_result));
  // Has to follow the setting of dir_result_date, from which get_path_data() builds its path. This
  // call also creates the data folder.
  next.path_db = next.get_path_data(DATA_BASE_NAME);
  *this = std::move(next);
}

void PathManagerWork::init_new_run(const yaml::Node& source_info, std::string_view mark,
                                   const std::function<std::string(int)>& start_name) {
  init_new_run(SourcePath::from_yaml(source_info), mark, start_name);
}

void PathManagerWork::init_new_run(const SourcePath& source_info, std::string_view mark,
                                   const std::function<std::string(int)>& start_name) {
  const std::filesystem::path made =
      fs::make_first_new_folder(source_folder(source_info) / text::to_path(mark), start_name);
  // The name comes from the folder really made, as it may be a later one such as start_name(1).
  // init() then meets a run folder that already exists.
  init(source_info, mark, text::path_text(made.filename()));
}

std::filesystem::path PathManagerWork::get_path_save_resalt(std::string_view base_name) const {
  return dir_result_date / text::to_path(base_name);
}

std::filesystem::path PathManagerWork::get_path_data(std::string_view base_name) const {
  // The folder is ensured at each call, also for a non-empty name, so a caller can write its file
  // there at once.
  const std::filesystem::path folder = fs::make_folder(dir_result_date / text::to_path(DATA_FOLDER_NAME));
  return base_name.empty() ? folder : folder / text::to_path(base_name);
}

}  // namespace velto
