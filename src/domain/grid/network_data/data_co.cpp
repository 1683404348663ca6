// The power-balance workbooks: two from the operator's design-data portal, one from the maker's service.

#include <filesystem>

#include "core/text/path_text.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/network_data/network_data_client.h"

namespace velto::grid {
namespace {

namespace stdfs = std::filesystem;

// Removes a file that is no workbook; false when it could not be removed.
bool remove_broken(const stdfs::path& path) {
  // The error_code form does not throw, and a file that is already gone counts as removed.
  std::error_code error;
  stdfs::remove(path, error);
  if (error) {
    grid_logger()->warn("Не удалось удалить повреждённый файл: {}", text::path_text(path));
    return false;
  }
  return true;
}

// A file past its age is not usable here even when it is a proper workbook, but this check does
// not delete it.
bool usable_workbook(const stdfs::path& path, int stale_days) {
  return stdfs::exists(path) && !is_stale(path, stale_days) && looks_like_ooxml_zip(path);
}

}  // namespace

// Has three answers: a message when no download address is set, monostate when every workbook is
// in place, and otherwise a DataCoFetchError naming the files the user has to fetch by hand.
DataCoResult NetworkDataClient::ensure_data_co() {
  if (settings_.design_data_download_base.empty()) {
    return std::string(
        "Не задан URL для загрузки данных БМ (design_data_download_base). Укажите в настройках или скачайте файлы "
        "вручную в папку data_co.");
  }
  auto log = grid_logger();
  const stdfs::path folder = settings_.data_dir / "data_co";
  stdfs::create_directories(folder);
  std::vector<std::string> missing;
  for (const auto& [file_id, name] : DATA_CO_FILES()) {
    const stdfs::path path = folder / text::to_path(name);
    if (usable_workbook(path, DATA_CO_STALE_DAYS)) continue;
    // Only a file with the wrong signature is removed before the download. An aged workbook stays,
    // and since download replaces its target only after a complete transfer, it outlives a failed
    // attempt, though its name is still reported.
    if (stdfs::exists(path) && !looks_like_ooxml_zip(path)) {
      log->warn("Файл БМ не похож на xlsx (возможно HTML-ответ сервера), перекачиваем: {}", text::path_text(path));
      remove_broken(path);
    }
    const std::string url = settings_.design_data_download_base + "?DOWNLOAD_FILE=Y&FILE_ID=" + file_id;
    if (!download(url, path)) {
      missing.push_back(name);
      continue;
    }
    // A successful status can still bring an HTML page, so the content is checked as well.
    if (!looks_like_ooxml_zip(path)) {
      log->error("Скачанный файл не является xlsx (нет ZIP-сигнатуры), удаляю: {}", text::path_text(path));
      remove_broken(path);
      missing.push_back(name);
    }
  }
  if (missing.empty()) return std::monostate{};
  return DataCoFetchError{settings_.design_data_download_base + "/", stdfs::absolute(folder), missing};
}

// No value means the workbook is there; otherwise the answer is the message for the user, with the
// folder and file name for a manual download.
std::optional<std::string> NetworkDataClient::ensure_balance_power_sipr() {
  const stdfs::path folder = settings_.data_dir / "data_co";
  stdfs::create_directories(folder);
  const stdfs::path path = folder / text::to_path(BALANCE_POWER_SIPR_FILE);
  if (usable_workbook(path, DATA_CO_STALE_DAYS)) return std::nullopt;
  if (stdfs::exists(path) && !looks_like_ooxml_zip(path)) {
    grid_logger()->warn("Файл СИПР не похож на xlsx, перекачиваем: {}", text::path_text(path));
    remove_broken(path);
  }
  // ensure_file returns nothing, so the outcome is read from the disk afterwards. An aged workbook
  // that could not be renewed therefore still counts as success.
  ensure_file("data_co", BALANCE_POWER_SIPR_FILE);
  const std::string where = "\n\nСкачайте вручную и сохраните в:\n" + text::path_text(stdfs::absolute(folder)) +
                            "\n\n  " + std::string(BALANCE_POWER_SIPR_FILE);
  if (!stdfs::exists(path)) return "Не удалось скачать файл балансовых показателей по СИПР." + where;
  if (!looks_like_ooxml_zip(path)) {
    remove_broken(path);
    return "Файл балансовых показателей по СИПР не является корректным xlsx (возможно, вместо файла сохранилась "
           "страница с ошибкой)." +
           where;
  }
  return std::nullopt;
}

}  // namespace velto::grid
