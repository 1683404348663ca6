/*
 * Builds a JPEG map of a longitude/latitude box from web map tiles. The constructor settles where
 * tiles may come from, create_map_async checks that source with a sample tile,
 * download_tiles_batch fetches the covering tiles, and the result is cropped to the box and
 * written out. Transfers run as callbacks on one HttpsMulti loop: a Job passes through
 * download_tile_async until its finished callback fires, which in turn starts waiting jobs. Shared
 * members steer this: templates and tms shape the addresses, the limits bound the load, and abort
 * stops further requests.
 */
#include "domain/grid/tiles/map_downloader.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/fs/file_io.h"
#include "core/image/image_codec.h"
#include "core/text/case.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/repr.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/tiles/tile_math.h"
#include "infrastructure/http/https_multi.h"
#include "infrastructure/http/https_session.h"

namespace velto::grid {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kProbeTimeout{8'000};
constexpr image::Rgb kBackground{240, 240, 240};
// Tiles are 256 pixels; anything declaring more than this is refused undecoded.
constexpr int kMaxTileSide = 1024;

milliseconds seconds(double value) { return milliseconds(static_cast<long long>(value * 1000)); }

std::string cause_text(const std::exception_ptr& failure) { return redact_tile_address(to_user_message(failure)); }

std::string auto_hint() { return std::string(TILE_SOURCE_AUTO_LABEL); }

bool tms_from_env() {
  const auto value = env_value(TILE_TMS_Y_ENV);
  if (!value) return false;
  const std::string lower = text::ascii_lower(text::strip(*value));
  return lower == "1" || lower == "true" || lower == "yes";
}

std::string tile_key(int x, int y, int z) { return fmt::format("{}_{}_{}", x, y, z); }

}  // namespace

// State of one tile's download across its retries. Callbacks hold references to it, so it must not
// move until finished has been called.
struct AsyncMapDownloader::Job {
  TileInfo tile;
  std::size_t index = 0;
  int attempt = 0;  // attempts made
  std::function<void(Job&)> finished;
};

// Chooses the source in this order: the environment's template, the group picked by the user, then
// automatic probing. An unknown or inactive group only logs a warning and falls through to
// probing. groups_to_probe is filled in the last case alone, which is how create_map_async tells a
// fixed source from a choice still to be made. At least one attempt is kept even if zero or fewer
// are requested.
AsyncMapDownloader::AsyncMapDownloader(int max_concurrent_, double timeout_, bool cache_tiles_, int retry_attempts_,
                                       std::optional<std::string> tile_source)
    : max_concurrent(max_concurrent_), timeout(timeout_), cache_tiles(cache_tiles_),
      retry_attempts(std::max(1, retry_attempts_)), default_max_concurrent_(max_concurrent_) {
  if (const auto override_template = env_value(TILE_SERVER_URL_ENV)) {
    if (!http::is_https_address(*override_template)) {
      throw ValueError("Адрес тайлового сервера в VELTO_TILE_SERVER_URL должен начинаться с https://");
    }
    templates = {*override_template};
    tms = tms_from_env();
    if (!tile_source_is_auto(tile_source)) {
      grid_logger()->warn("Игнорируется выбор источника из панели ({}): задан VELTO_TILE_SERVER_URL",
                          text::repr(*tile_source));
    }
    const std::string lower = text::ascii_lower(*override_template);
    if (lower.find(OSM_TILE_DOMAIN) != std::string::npos) {
      apply_limits({2, 6, 2}, "VELTO_TILE_SERVER_URL (OSM)");
    } else if (lower.find(WIKIMEDIA_TILE_HOST) != std::string::npos) {
      apply_limits({4, 8, 2}, "VELTO_TILE_SERVER_URL (Wikimedia)");
    }
    return;
  }
  if (!tile_source_is_auto(tile_source)) {
    const std::string name = resolve_tile_group_alias(text::strip(*tile_source));
    const auto group = find_tile_group(name);
    if (!group) {
      grid_logger()->warn("Неизвестный источник {}, используется авто", text::repr(name));
    } else if (!group_is_active(*group)) {
      grid_logger()->warn("Источник «{}» недоступен (нет env {}), используется авто", name,
                          text::join(group->required_env, ", "));
    } else {
      // Limits are reset first, since apply_limits changes only the values a group defines.
      reset_limits();
      tms = group->tms;
      templates = group->mirrors;
      apply_limits(group->limits, group->name);
      grid_logger()->info("Источник тайлов (выбор пользователя): {}", group->name);
      return;
    }
  }
  for (TileServerGroup& group : tile_server_groups()) {
    if (group_is_active(group)) groups_to_probe.push_back(std::move(group));
  }
  // Provisional: select_tile_server replaces these with the mirrors of the first group that
  // answers.
  if (!groups_to_probe.empty()) templates = groups_to_probe.front().mirrors;
  tms = false;
}

std::pair<int, int> AsyncMapDownloader::lonlat_to_tile(double lon, double lat, int zoom) {
  return grid::lonlat_to_tile(lon, lat, zoom);
}

std::pair<int, int> AsyncMapDownloader::get_pixel_coords_in_tile(double lon, double lat, int zoom) {
  return pixel_in_tile(lon, lat, zoom);
}

void AsyncMapDownloader::reset_limits() {
  max_concurrent = default_max_concurrent_;
  connector_limit = 24;
  limit_per_host = 4;
}

// Unset limits keep their current value, so call reset_limits first when switching groups. With
// nothing set, nothing is logged.
void AsyncMapDownloader::apply_limits(const TileLimits& limits, std::string_view reason) {
  if (!limits.max_concurrent && !limits.connector_limit && !limits.limit_per_host) return;
  if (limits.max_concurrent) max_concurrent = *limits.max_concurrent;
  if (limits.connector_limit) connector_limit = *limits.connector_limit;
  if (limits.limit_per_host) limit_per_host = *limits.limit_per_host;
  grid_logger()->info("Лимиты загрузки тайлов{}: max_concurrent={}, connector_limit={}, limit_per_host={}",
                      reason.empty() ? std::string() : " — " + std::string(reason), max_concurrent, connector_limit,
                      limit_per_host);
}

// Tries the active groups in order and settles on the first whose first mirror serves the sample
// tile. On success templates, tms and the limits describe that group. On failure it returns false,
// with tms left from the last one tried.
bool AsyncMapDownloader::select_tile_server(int sample_x, int sample_y, int zoom) {
  const auto headers = tile_request_headers();
  for (const TileServerGroup& candidate : groups_to_probe) {
    const TileServerGroup* group = &candidate;
    reset_limits();
    tms = group->tms;
    const std::string url = build_tile_url(group->mirrors.front(), sample_x, sample_y, zoom, tms);
    const http::MultiResult answer = http::HttpsMulti::get_one(url, headers, kProbeTimeout);
    if (answer.failure) {
      grid_logger()->warn("Источник «{}» недоступен ({}), пробуем следующий", group->name, cause_text(answer.failure));
    } else if (answer.status == 200) {
      // A block can come with status 200 and this header, so the status alone does not prove
      // success.
      if (const auto blocked = answer.headers.find("x-blocked"); blocked != answer.headers.end()) {
        grid_logger()->warn("Источник «{}» заблокирован (x-blocked: {}), пробуем следующий", group->name,
                            blocked->second.substr(0, 200));
        continue;
      }
      templates = group->mirrors;
      apply_limits(group->limits, group->name);
      grid_logger()->info("Источник тайлов: {}", group->name);
      return true;
    } else {
      grid_logger()->warn("Источник «{}» вернул HTTP {}, пробуем следующий", group->name, answer.status);
    }
  }
  grid_logger()->error("Все источники тайлов недоступны!");
  return false;
}

// Sends one request to a fixed source before the full batch, so that a wrong or refusing server
// gives the user one clear error. Unlike select_tile_server it has no fallback; a failed check
// throws ValueError.
void AsyncMapDownloader::verify_fixed_tile_source_sample(int sample_x, int sample_y, int zoom) {
  const std::string url = build_tile_url(templates.front(), sample_x, sample_y, zoom, tms);
  const http::MultiResult answer = http::HttpsMulti::get_one(url, tile_request_headers(), kProbeTimeout);
  if (answer.failure) {
    try {
      std::rethrow_exception(answer.failure);
    } catch (const std::exception&) {
      rethrow_as(ValueError("Тайловый сервер недоступен: " + cause_text(answer.failure) + ". Выберите «" +
                            auto_hint() + "» или другой провайдер."));
    }
  }
  if (answer.status != 200) {
    throw ValueError("Тайловый сервер ответил HTTP " + std::to_string(answer.status) + ". Выберите «" + auto_hint() +
                     "» (авто) или другой провайдер подложки; для OSM — политика публичных тайлов.");
  }
  if (answer.headers.contains("x-blocked")) {
    throw ValueError("Доступ к тайлам заблокирован (x-blocked / политика сервера). Выберите «" + auto_hint() +
                     "» или другой провайдер.");
  }
  // The picture is discarded; decoding only proves that the body is an image of allowed size and
  // not, say, an HTML page sent with status 200.
  try {
    image::decode_image(answer.body, kMaxTileSide, kMaxTileSide);
  } catch (const image::ImageDecodeError& e) {
    throw ValueError("Ответ сервера не является корректным изображением тайла (" + std::string(e.what()) +
                     "). Выберите «" + auto_hint() + "» или другой провайдер.");
  }
}

// Makes one attempt at a tile and returns without waiting for the answer. The job ends with one
// call to job.finished, with tile.image set on success and empty otherwise. That call can come
// before this function returns, for a cached tile or after an abort, so callers must have their
// counters ready.
void AsyncMapDownloader::download_tile_async(http::HttpsMulti& client, Job& job) {
  TileInfo& tile = job.tile;
  // Checked on retries too, so a job waiting for its timer also ends here, without an image.
  if (abort) return job.finished(job);
  if (cache_tiles) {
    if (const auto cached = cache_.find(tile_key(tile.x, tile.y, tile.z)); cached != cache_.end()) {
      tile.image = cached->second;
      return job.finished(job);
    }
  }
  const auto give_up = [this, &job] {
    grid_logger()->error("Failed to download tile {},{} after {} attempts", job.tile.x, job.tile.y, retry_attempts);
    job.finished(job);
  };
  const auto retry = [this, &client, &job, give_up](milliseconds wait) {
    // A positive wait is honoured even with no attempts left: with three attempts, a third 429
    // waits 4 s and then gives up. The other failures pass 0 on the last attempt and end at once.
    if (job.attempt >= retry_attempts) {
      if (wait.count() > 0) {
        client.after(wait, give_up);
      } else {
        give_up();
      }
      return;
    }
    client.after(wait, [this, &client, &job] { download_tile_async(client, job); });
  };
  // The cache check above runs again on a retry; it costs nothing.
  const int attempt = job.attempt++;
  // Mirrors are shared out by batch position: with three mirrors, job 4 uses mirror 1. Retries
  // keep the same mirror because the index does not change.
  const std::string url = build_tile_url(templates[job.index % templates.size()], tile.x, tile.y, tile.z, tms);
  client.get(url, [this, &job, attempt, url, retry](http::MultiResult answer) {
    TileInfo& t = job.tile;
    const bool last = attempt + 1 >= retry_attempts;
    if (answer.failure) {
      if (answer.timed_out) {
        grid_logger()->warn("Timeout for tile {},{} (attempt {})", t.x, t.y, attempt + 1);
        // The pause grows by half a second per attempt: 0.5 s after the first timeout, 1 s after
        // the second.
        return retry(last ? milliseconds(0) : seconds(0.5 * (attempt + 1)));
      }
      grid_logger()->error("Error downloading tile {},{}: {}", t.x, t.y, cause_text(answer.failure));
      return retry(last ? milliseconds(0) : seconds(1));
    }
    if (answer.status == 200) {
      if (const auto blocked = answer.headers.find("x-blocked"); blocked != answer.headers.end()) {
        // One block stops the whole batch: jobs not yet sent, and pending retries, finish without
        // a request.
        abort = true;
        grid_logger()->error("Tile server заблокировал запросы (x-blocked: {}). URL: {}", blocked->second,
                             redact_tile_address(url));
        return job.finished(job);
      }
      try {
        t.image = image::decode_image(answer.body, kMaxTileSide, kMaxTileSide);
      } catch (const std::exception& e) {
        grid_logger()->error("Error downloading tile {},{}: {}", t.x, t.y, e.what());
        return retry(last ? milliseconds(0) : seconds(1));
      }
      // The cache needs its own copy, taken before finished moves the image out of the job.
      if (cache_tiles) cache_[tile_key(t.x, t.y, t.z)] = *t.image;
      return job.finished(job);
    }
    if (answer.status == 429) {
      // Doubles per attempt from one second: 1, 2, 4.
      const double wait = std::ldexp(1.0, attempt);
      grid_logger()->warn("Предел достижения, ожидание {}s...", text::float_repr(wait));
      return retry(seconds(wait));
    }
    if (answer.status == 403) {
      abort = true;
      grid_logger()->error("Сервер тайлов вернул 403 для тайла {},{}. Проверьте User-Agent, частоту и политику тайлов.",
                           t.x, t.y);
      return job.finished(job);
    }
    grid_logger()->warn("HTTP {} for tile {},{}", answer.status, t.x, t.y);
    return retry(milliseconds(0));
  });
}

// Downloads the tiles and returns those that succeeded, keyed by (x, y); zoom is not in the key,
// so a batch must hold one zoom. Failed tiles are simply absent from the result.
TileImages AsyncMapDownloader::download_tiles_batch(std::vector<TileInfo> tiles, const TileProgress& progress) {
  abort = false;
  TileImages images;
  // With no templates the mirror index would be a remainder by zero.
  if (tiles.empty() || templates.empty()) return images;
  http::MultiLimits limits;
  limits.max_total_connections = connector_limit;
  limits.max_host_connections = limit_per_host;
  limits.timeout = seconds(timeout);
  limits.connect_timeout = milliseconds(5'000);
  http::HttpsMulti client(limits, tile_request_headers(true));

  // Sized once and never grown, because callbacks hold references to its elements.
  std::vector<Job> jobs(tiles.size());
  std::size_t next = 0, in_flight = 0, completed = 0, successes = 0;
  const std::size_t total = tiles.size();
  std::function<void()> start_more;
  const auto finished = [&](Job& job) {
    --in_flight;
    ++completed;
    if (job.tile.image) {
      ++successes;
      images.emplace(std::pair{job.tile.x, job.tile.y}, std::move(*job.tile.image));
      job.tile.image.reset();
    }
    if (progress) progress(completed, total);
    if (completed % 50 == 0 || completed == total) {
      grid_logger()->info("Загружено {}/{} тайлов ({}%, успех: {}%)", completed, total,
                          text::format_fixed(100.0 * completed / total, 1),
                          text::format_fixed(100.0 * successes / completed, 1));
    }
    start_more();
  };
  start_more = [&] {
    while (in_flight < static_cast<std::size_t>(std::max(1, max_concurrent)) && next < total) {
      Job& job = jobs[next];
      job.tile = std::move(tiles[next]);
      job.index = next;
      job.finished = finished;
      // Advanced before the download starts: a cached tile finishes inside the call and re-enters
      // start_more, which must then see the next job and a true in-flight count.
      ++next;
      ++in_flight;
      try {
        download_tile_async(client, job);
      } catch (const std::exception& e) {
        grid_logger()->error("Task failed: {}", e.what());
        job.tile.image.reset();
        finished(job);
      }
    }
  };
  // Queues the first round; finished jobs then pull in the rest while the loop runs. The callbacks
  // refer to locals of this function, so the loop has to end before it returns.
  start_more();
  client.run();
  return images;
}

// Checks the estimated size before any request, confirms the source, downloads, crops and writes.
// Returns false when automatic probing finds no source or no tile arrives; a partly filled map
// still counts as success, with gaps in the background colour.
bool AsyncMapDownloader::create_map_async(const BBox& bbox, const std::filesystem::path& path_output, int zoom,
                                          double max_size_mb) {
  const double estimate = estimate_map_size_mb(bbox, zoom);
  grid_logger()->info("Примерный размер файла: {} MB", text::format_fixed(estimate, 1));
  if (estimate > max_size_mb) {
    throw ValueError("Размер файла (" + text::format_fixed(estimate, 1) + " MB) превышает лимит (" +
                     text::float_repr(max_size_mb) + " MB)");
  }
  // The box is west, south, east, north. Tile rows grow southwards, so the north-west corner gives
  // the smallest indices and the south-east corner the largest.
  const auto [x0, y0] = lonlat_to_tile(bbox[0], bbox[3], zoom);
  const auto [x1, y1] = lonlat_to_tile(bbox[2], bbox[1], zoom);
  const int tiles_x = x1 - x0 + 1, tiles_y = y1 - y0 + 1;
  const int sample_x = (x0 + x1) / 2, sample_y = (y0 + y1) / 2;
  if (!groups_to_probe.empty() || templates.empty()) {
    if (!select_tile_server(sample_x, sample_y, zoom)) return false;
  } else {
    verify_fixed_tile_source_sample(sample_x, sample_y, zoom);
  }
  const int total_tiles = tiles_x * tiles_y;
  grid_logger()->info("Загружаем {} тайлов ({}x{}) с зумом {}", total_tiles, tiles_x, tiles_y, zoom);
  grid_logger()->info("Максимум одновременных соединений: {}", connector_limit);

  std::vector<TileInfo> tiles;
  tiles.reserve(static_cast<std::size_t>(std::max(0, total_tiles)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) tiles.push_back({x, y, zoom, std::nullopt});
  }
  const auto started = Clock::now();
  const TileImages images = download_tiles_batch(std::move(tiles), [](std::size_t done, std::size_t all) {
    if (done % 25 == 0 || done == all) {
      std::fprintf(stdout, "\rПрогресс: %zu/%zu (%s%%)", done, all, text::format_fixed(100.0 * done / all, 1).c_str());
      if (done == all) std::fputc('\n', stdout);
      std::fflush(stdout);
    }
  });
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  grid_logger()->info("Время загрузки тайлов: {} с", text::format_fixed(elapsed, 2));
  grid_logger()->info("Успешно загружено: {}/{} ({}%)", images.size(), total_tiles,
                      text::format_fixed(total_tiles > 0 ? 100.0 * images.size() / total_tiles : 0, 1));
  if (images.empty()) {
    grid_logger()->error("Не удалось загрузить ни одного тайла!");
    return false;
  }

  // The mosaic is cut to the box as it is laid: only the part inside the box is ever allocated.
  const int mosaic_width = TILE_SIZE * tiles_x, mosaic_height = TILE_SIZE * tiles_y;
  const auto [left_px, top_px] = get_pixel_coords_in_tile(bbox[0], bbox[3], zoom);
  const auto [right_px, bottom_px] = get_pixel_coords_in_tile(bbox[2], bbox[1], zoom);
  int left = std::clamp(left_px, 0, mosaic_width), top = std::clamp(top_px, 0, mosaic_height);
  // The offset inside the last tile is added to the full tiles before it. With 256-pixel tiles,
  // columns 10 to 12 and right_px 100, the edge is 2 * 256 + 100 = 612 of 768; a left edge at 40
  // then leaves a width of 572.
  int right = std::clamp((x1 - x0) * TILE_SIZE + right_px, 0, mosaic_width);
  int bottom = std::clamp((y1 - y0) * TILE_SIZE + bottom_px, 0, mosaic_height);
  // A box too thin to cover a pixel would give an empty image, so the whole tiles are kept
  // instead.
  if (right <= left || bottom <= top) {
    left = top = 0;
    right = mosaic_width;
    bottom = mosaic_height;
  }
  image::RgbImage mosaic(right - left, bottom - top, kBackground);
  for (const auto& [position, tile] : images) {
    // Offsets are relative to the cropped corner and can be negative: with left at 40 the first
    // column is pasted at -40.
    mosaic.paste(tile, (position.first - x0) * TILE_SIZE - left, (position.second - y0) * TILE_SIZE - top);
  }
  grid_logger()->info("Вставлено {} тайлов из {} загруженных", images.size(), images.size());

  if (!path_output.parent_path().empty()) std::filesystem::create_directories(path_output.parent_path());
  const std::string jpeg = image::encode_jpeg(mosaic, {95, true, true});
  fs::write_file_atomically(path_output, jpeg);
  grid_logger()->info("Карта сохранена: {} ({}x{} пикселей, {} MB, {} тайлов/с)", text::path_text(path_output),
                      mosaic.width(), mosaic.height(), text::format_fixed(jpeg.size() / 1048576.0, 2),
                      text::format_fixed(elapsed > 0 ? images.size() / elapsed : 0, 1));
  return true;
}

// Runs one map with a fresh downloader: 15 s timeout, caching on, three attempts. ValueError
// carries a message meant for the user and passes through; other standard exceptions are logged
// with the address redacted and become false.
bool create_map_fast_async(const BBox& bbox, const std::filesystem::path& path_output, int zoom, int max_concurrent,
                           double max_size_mb, std::optional<std::string> tile_source) {
  try {
    AsyncMapDownloader downloader(max_concurrent, 15, true, 3, std::move(tile_source));
    return downloader.create_map_async(bbox, path_output, zoom, max_size_mb);
  } catch (const ValueError&) {
    throw;
  } catch (const std::exception& e) {
    grid_logger()->error("Ошибка при создании карты: {}", redact_tile_address(e.what()));
    return false;
  }
}

// Fixes the size limit at 500 MB and keeps the same split between ValueError and a false result.
bool create_map_fast(const BBox& bbox, const std::filesystem::path& output_path, int zoom, int max_concurrent,
                     std::optional<std::string> tile_source) {
  // The transfers run on this thread's own loop until the map is done; there is no loop to share.
  try {
    return create_map_fast_async(bbox, output_path, zoom, max_concurrent, 500.0, std::move(tile_source));
  } catch (const ValueError&) {
    throw;
  } catch (const std::exception& e) {
    grid_logger()->error("Ошибка: {}", redact_tile_address(e.what()));
    return false;
  }
}

}  // namespace velto::grid
