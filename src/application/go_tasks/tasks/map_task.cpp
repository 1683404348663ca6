/*
 * Builds a DXF map of one region in the panel's output folder, with an optional KML file and an
 * optional raster underlay beside it. prepare_before_processes first tries to bring the region's
 * structure and border file into the local network data. run_not_model then collects the
 * structure, reads the border and the two settings texts, sets up the drawer and saves the
 * drawing. The run looks for a stop request between its stages and answers false once it sees one.
 */
#include "application/go_tasks/tasks/map_task.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>

#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/fs/safe_name.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/local_time.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/grid/bbox.h"
#include "domain/grid/collect_structure.h"
#include "domain/grid/map/coordinate_processor.h"
#include "domain/grid/map/dxf_drawer.h"
#include "domain/grid/map/kml_creator.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "domain/grid/tiles/map_downloader.h"
#include "domain/grid/tiles/tile_sources.h"
#include "infrastructure/concurrency/new_threading.h"
#include "vocabulary/constants/panels/keys_graph.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const auto& map_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.map_task");
  return log;
}

std::string value_of(const DataPanel& panel, KeyPanelDXF key) { return panel_text(panel, enum_name(key)); }

// A missing key or a value that is not a boolean counts as switched off, so a panel without the
// key still runs.
bool flag_of(const DataPanel& panel, KeyPanelDXF key) {
  const yaml::Node* value = panel.values().find(enum_name(key));
  return value != nullptr && value->is_bool() && value->as_bool();
}

// Both the preparation and the run go through here, so a blank region stops either of them with
// the same error.
std::string region_of(const DataPanel& panel) {
  const std::string region(text::strip(value_of(panel, KeyPanelDXF::REGION_NAME)));
  if (region.empty()) throw ValueError("Не выбран регион");
  return region;
}

// The download and the later read share this name; if they differed, the run would look for a file
// that was never fetched.
std::string border_file_name(std::string_view region) { return "osm_border_region " + std::string(region) + ".json"; }

// Keeps an absent key apart from an empty value: the callers apply a default or raise an error
// only for the former.
std::optional<std::string> parameter(const ParameterMap& parameters, const char* key) {
  const auto it = parameters.find(key);
  if (it == parameters.end()) return std::nullopt;
  return it->second;
}

// The parameter name and the settings block go into the error, so the user can tell which of the
// two settings texts to correct.
int whole_number(const std::string& text, const char* name, const char* where) {
  if (const auto value = text::try_parse_int(text)) return static_cast<int>(*value);
  throw ValueError(std::string("Значение ") + name + " в настройках " + where + " должно быть целым числом: " + text);
}

// [[lat, lon], ...]; nothing when the file is absent (with the warning).
std::optional<std::vector<grid::LatLon>> read_border(const stdfs::path& path) {
  // A missing border does not fail the map here; the run leaves the outline out and needs it only
  // to derive a missing bbox.
  if (!stdfs::exists(path)) {
    map_task_logger()->warn("Не найден файл {}", text::path_text(path));
    return std::nullopt;
  }
  const nlohmann::json pairs = nlohmann::json::parse(fs::read_file_bytes(path));
  std::vector<grid::LatLon> border;
  // Each pair is latitude first. A pair with fewer than two items, or with an item that is not a
  // number, throws and ends the run.
  for (const auto& pair : pairs) border.emplace_back(pair.at(0).get<double>(), pair.at(1).get<double>());
  return border;
}

std::string bbox_text(const grid::BBox& box) {
  return "[" + text::float_repr(box[0]) + ", " + text::float_repr(box[1]) + ", " + text::float_repr(box[2]) + ", " +
         text::float_repr(box[3]) + "]";
}

// The text passed in says at which stage the stop was noticed and goes to the log; the caller must
// return false itself.
bool map_stopped(const char* when) {
  if (!StoppableThread::check_stopped()) return false;
  map_task_logger()->info("Создание DXF отменено пользователем ({})", when);
  return true;
}

}  // namespace

void GoDXF::prepare_before_processes() {
  const std::string region = region_of(data_panel());
  grid::NetworkDataClient& client = grid::get_client();
  // The two downloads have separate handlers, so a failure of the first does not prevent the
  // second. Either one only leaves a warning, and the run goes on with what is on disk.
  try {
    client.ensure_structure(region);
  } catch (const std::exception& e) {
    map_task_logger()->warn("Не удалось заранее скачать pre-built структуру для {}\n{}", region, format_traceback(e));
  }
  try {
    client.ensure_file("border_region", border_file_name(region));
  } catch (const std::exception&) {
    map_task_logger()->warn("Не удалось скачать файл границы {} с сервера", region);
  }
  map_task_logger()->info("Подготовка network_data для DXF завершена");
}

bool GoDXF::run_not_model() {
  const DataPanel& panel = data_panel();
  // Taken once, so that the KML, the image and the DXF of one run carry the same time in their
  // names.
  const std::string timestamp = text::format_local_time(std::chrono::system_clock::now(), "%Y_%m_%d %H_%M_%S");
  const std::string region = region_of(panel);
  const std::string save_to(text::strip(value_of(panel, KeyPanelDXF::SAVE_TO)));
  if (save_to.empty()) throw ValueError("Не указана папка для сохранения карты");
  const stdfs::path folder = text::to_path(save_to);
  stdfs::create_directories(folder);
  const ParameterMap drawing = get_dict_from_txt(value_of(panel, KeyPanelDXF::SET_REGION_NAME));

  const grid::Structure structure = grid::collect_structure(std::vector<std::string>{region}, grid::CollectOptions{});
  if (map_stopped("после сбора структуры")) return false;

  // A KML written here stays in the folder even if the run is stopped or fails later.
  if (flag_of(panel, KeyPanelDXF::ADD_KML)) {
    grid::create_kml(&structure, folder / text::to_path("Метки " + fs::safe_name_part(region) + " " + timestamp + ".kml"));
  }
  const auto border = read_border(grid::network_data_folder() / "border_region" / text::to_path(border_file_name(region)));
  if (map_stopped("перед построением DXF")) return false;

  const ParameterMap underlay = get_dict_from_txt(value_of(panel, KeyPanelDXF::MAP_PARAMETERS));
  const auto scale_text = parameter(drawing, "scale");
  // The scale has no default, unlike transparency and zoom.
  if (!scale_text) throw ValueError("Не указано значение scale в настройках dxf");
  const int scale = whole_number(*scale_text, "scale", "dxf");
  // The setting is a percentage and the drawer gets a fraction: "30" becomes 0.3, and without the
  // setting 0.5 stands for 50 percent.
  double transparency = 0.5;
  if (const auto percent = parameter(underlay, "map_transparency")) {
    const auto value = text::try_parse_double(*percent);
    if (!value) throw ValueError("Значение map_transparency в настройках карты должно быть числом: " + *percent);
    transparency = *value / 100;
  }

  grid::DxfDrawer drawer(structure, scale, region, transparency);
  // A drawer that tests false has nothing to draw, so the run ends before the underlay is
  // downloaded.
  if (!drawer) return false;
  if (map_stopped("перед картой")) return false;

  const std::string map_name = "Карта схем " + timestamp + " " + fs::safe_name_part(region);
  if (flag_of(panel, KeyPanelDXF::ADD_MAP)) {
    grid::BBox box;
    // The box from the settings wins; otherwise it is computed from the border points, and with
    // neither the run fails, since there is no area to download.
    if (const auto given = parameter(underlay, "bbox")) {
      box = grid::bbox_from_str(*given);
    } else if (border && !border->empty()) {
      box = grid::CoordinateProcessor::bbox_from_coordinate(*border);
      map_task_logger()->info("Не указано значение bbox в настройках карты. Приняты значения {}", bbox_text(box));
    } else {
      throw ValueError("Не указано bbox в настройках карты и не найден файл с границей региона");
    }
    // The drawer's own zoom is the default, which is why the drawer has to exist before the
    // underlay is prepared.
    int zoom = drawer.adm_coordinates.zoom;
    if (const auto given = parameter(underlay, "zoom")) {
      zoom = whole_number(*given, "zoom", "карты");
    } else {
      map_task_logger()->info("Не указано значение zoom в настройках карты. Приняты значения {}", zoom);
    }
    const std::string source_text = value_of(panel, KeyPanelDXF::TILE_SOURCE);
    std::optional<std::string> source;
    // Left empty for the automatic choice; otherwise the trimmed panel text names the source.
    if (!grid::tile_source_is_auto(source_text)) source = std::string(text::strip(source_text));
    const stdfs::path image = folder / text::to_path(map_name + " z" + std::to_string(zoom) + ".jpg");
    // A failed download ends the run with an error before the DXF is saved, rather than giving a
    // map without the requested underlay.
    if (!grid::create_map_fast(box, image, zoom, 12, source)) {
      map_task_logger()->error("Не удалось скачать подложку карты в {}", text::path_text(image));
      throw ValueError("Не удалось скачать подложку карты (растровый файл не создан).\n\nВ поле «Источник подложки» "
                       "выберите «" + std::string(grid::TILE_SOURCE_AUTO_LABEL) +
                       "» (программа сама подберёт доступный сервер) или другой источник. Публичные тайлы "
                       "OpenStreetMap часто блокируются по политике использования.");
    }
    // The same box goes to the download and to the drawing, so the image is placed over the area
    // it was fetched for.
    drawer.draw_map_region(box, image);
  }
  if (map_stopped("перед отрисовкой")) return false;

  if (border) drawer.draw_border_region(*border);
  drawer.draw_structure();
  // With a scale of 5 the name ends in " scale5.dxf".
  drawer.save(folder / text::to_path(map_name + " scale" + std::to_string(scale) + ".dxf"));
  return true;
}

}  // namespace velto
