/*
 * Obtains a grid structure by loading a pre-built one or by building it from files in the client's
 * data folder. A build starts from the CIM rows, adds the chosen other sources one after another
 * to the same structure, then ties the objects together and sorts. Downloads are best effort: a
 * failure is logged as a warning and the work goes on with what is on disk.
 */
#include "domain/grid/collect_structure.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/fs/file.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/sources/source_reader.h"
#include "domain/grid/structure_builder.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::grid {
namespace {

namespace stdfs = std::filesystem;

bool chosen(const CollectOptions& options, std::string_view source) {
  return std::find(options.source.begin(), options.source.end(), source) != options.source.end();
}

// The host of an address, without scheme, credentials and port.
std::string host_of(std::string_view address) {
  if (const auto scheme = address.find("://"); scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
  // Cut before the searches below, so that an '@' or ':' in a path or query is not taken for the
  // end of credentials or the start of a port.
  address = address.substr(0, address.find_first_of("/?#"));
  if (const auto at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
  if (const auto colon = address.rfind(':'); colon != std::string_view::npos) address = address.substr(0, colon);
  return std::string(address);
}

// Brings a category up to date only when its folder holds no file of the extension.
void ensure_if_missing(NetworkDataClient& client, std::string_view category, const stdfs::path& folder,
                       std::string_view extension) {
  // A folder that does not exist counts as one without files and leads to a download.
  if (stdfs::is_directory(folder) && fs::get_latest_file(folder, extension)) return;
  try {
    client.ensure_category(category);
  } catch (const std::exception& error) {
    grid_logger()->warn("Не удалось загрузить {} с сервера\n{}", category, format_traceback(error));
  }
}

// The newest workbook of the folder, or none with the skip warning.
std::optional<stdfs::path> newest_workbook(const stdfs::path& folder) {
  auto latest = fs::get_latest_file(folder, ".xlsx");
  if (!latest) grid_logger()->warn("Не найден файл .xlsx в папке {}: источник пропущен", text::path_text(folder));
  return latest;
}

}  // namespace

Structure collect_structure(const std::optional<std::vector<std::string>>& regions, const CollectOptions& options,
                            NetworkDataClient& client) {
  auto log = grid_logger();
  // No list and an empty list are treated alike: the pre-built and OSM steps are then left out,
  // and the other readers get an empty list.
  const std::vector<std::string> region_list = regions.value_or(std::vector<std::string>{});
  // Names are checked before they become part of file names and download requests.
  for (const auto& region : region_list) check_region_name(region);
  const stdfs::path& data_dir = client.data_dir();

  // A pre-built structure covers one region, so two or more regions go straight to the sources.
  if (options.use_prebuilt && region_list.size() == 1) {
    const std::string& region = region_list.front();
    if (options.ensure_download) {
      try {
        client.ensure_structure(region);
      } catch (const std::exception& error) {
        // Not fatal: load_prebuilt still runs and may find a copy from an earlier download.
        log->warn("Не удалось загрузить pre-built структуру с сервера\n{}", format_traceback(error));
      }
    }
    if (auto prebuilt = load_prebuilt(region, data_dir)) {
      log->info("Использована pre-built структура: {}", region);
      return std::move(*prebuilt);
    }
    log->info("Pre-built не найдена для {}, строю из источников", region);
  }
  log->info("\n\nСоздание структуры сети из источников: {}\n", text::join(options.source, ", "));

  // OSM workbooks are kept per region, so without regions there is no file name to form.
  const bool osm = chosen(options, SourceDate::OSM) && !region_list.empty();
  const bool portal = chosen(options, SourceDate::PORTAL_TP);
  const bool energy_base = chosen(options, SourceDate::ENERGY_BASE);
  if (options.ensure_download) {
    // One try covers the whole batch, so the first failure ends it and the later requests are not
    // made here. If cim_co fails, for example, OSM is not requested at this point; the steps below
    // therefore ask again for their own files when these are missing.
    try {
      client.ensure_category("cim_co");
      if (osm) {
        for (const auto& region : region_list) client.ensure_file("osm", "osm_" + region + ".xlsx");
      }
      if (portal) client.ensure_category("portal_tp");
      if (energy_base) {
        client.ensure_category("energy_base/gen");
        client.ensure_category("energy_base/sub");
      }
    } catch (const std::exception& error) {
      log->warn("Не удалось загрузить данные с сервера, используются локальные файлы\n{}", format_traceback(error));
    }
  }

  const stdfs::path cim_folder = data_dir / "cim_co";
  const auto cim_file = fs::get_latest_file(cim_folder, ".csv");
  // The CIM file is the base that the other sources are added to, so it is required whatever
  // options.source lists, and its absence ends the call.
  if (!cim_file) {
    throw FileNotFoundError("Не найден CSV в папке network_data/cim_co.\nПуть: " +
                            text::path_text(stdfs::absolute(cim_folder)) +
                            "\nПоложите туда файл CIM CO (.csv) или проверьте доступность загрузки (" +
                            host_of(client.cim_so_url()) + ").");
  }
  Structure structure = BuilderStructure::build_from_cim_rows(Cim(*cim_file, region_list), options.print_);

  if (osm) {
    for (const auto& region : region_list) {
      const std::string name = "osm_" + region + ".xlsx";
      const stdfs::path path = data_dir / "osm" / text::to_path(name);
      // Second chance for a file the batch above did not bring; a failure for one region does not
      // stop the requests for the next.
      if (options.ensure_download && !stdfs::exists(path)) {
        try {
          client.ensure_file("osm", name);
        } catch (const std::exception& error) {
          log->warn("Не удалось загрузить OSM {} с сервера\n{}", region, format_traceback(error));
        }
      }
      BuilderStructure::add_from_osm_rows(structure, OsmParsing(path, {region}), options.print_);
    }
  }
  if (portal) {
    const stdfs::path folder = data_dir / "portal_tp";
    if (options.ensure_download) ensure_if_missing(client, "portal_tp", folder, "xlsx");
    if (const auto workbook = newest_workbook(folder)) {
      BuilderStructure::add_from_portal_tp_rows(structure, PortalTp(*workbook, region_list), options.print_);
    }
  }
  if (energy_base) {
    // Stations and substations come from separate workbooks, and the kind paired with each
    // category is passed to the builder. A category without a workbook is skipped without
    // affecting the other.
    for (const auto& [category, type_] : {std::pair{"energy_base/gen", NameObjectNetwork::Station},
                                          std::pair{"energy_base/sub", NameObjectNetwork::Substation}}) {
      const stdfs::path folder = data_dir / category;
      if (options.ensure_download) ensure_if_missing(client, category, folder, "xlsx");
      if (const auto workbook = newest_workbook(folder)) {
        BuilderStructure::add_from_energy_base_rows(structure, EnergyBase(*workbook, region_list), type_,
                                                    options.print_);
      }
    }
  }
  // Runs once, after all chosen sources have been added, so that it sees the objects of every one
  // of them.
  BuilderStructure::tie_all_objects(structure, options.print_);
  structure.sort();
  return structure;
}

Structure collect_structure(const std::optional<std::vector<std::string>>& regions, const CollectOptions& options) {
  return collect_structure(regions, options, get_client());
}

}  // namespace velto::grid
