/*
 * Asks the update service for a release record and, when the answer cannot be fetched or parsed,
 * looks for a newer version on the downloads page. check leads the way: it fetches the record,
 * tests for the required keys, compares versions and only then reads the whole record. An
 * incomplete record, or one refused with ReleaseRecordError, ends the check without a look at the
 * page. In the fallback, parse_downloads_page turns the page into a list of releases and the
 * highest version above the current one wins.
 */
#include "infrastructure/update/update_checker.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/http/https_get.h"
#include "infrastructure/update/release_record.h"
#include "infrastructure/update/update_errors.h"
#include "infrastructure/update/version_comparator.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& update_checker_logger() {
  static const auto instance = log::get("velto.infrastructure.update.update_checker");
  return instance;
}

// 16 MiB, that is 16,777,216 bytes.
constexpr std::size_t kMaxAnswerBytes = 16u << 20;

using Outcome = CheckOutcome::Kind;

// A status of 400 or above is thrown as a transport error, so callers handle it together with
// failed connections.
std::string fetch_text(const std::string& address) {
  const auto response = http::get(address, std::chrono::seconds(UpdateChecker::DEFAULT_TIMEOUT), kMaxAnswerBytes);
  if (response.status >= 400) throw http::HttpTransportError("HTTP " + std::to_string(response.status));
  return response.body;
}

// "https://host:port/any/path" → "https://host:port"
std::string origin_of(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return std::string(address);
  // The search starts after "://" so that its slashes are not taken for the path. For an address
  // without a path the result is npos, and substr then keeps the whole address.
  const auto path_start = address.find('/', scheme_end + 3);
  return std::string(address.substr(0, path_start));
}

CheckOutcome from_downloads_page(const UpdateEndpoints& endpoints) {
  // In test mode the page is not consulted, so a failed test check cannot end up offering a
  // release from it.
  if (endpoints.test_mode) return {};
  try {
    VLOG_INFO(update_checker_logger(), "Fallback-проверка обновлений со страницы: {}", endpoints.downloads_page_url);
    const std::string html = fetch_text(endpoints.downloads_page_url);
    const auto cards = UpdateChecker::parse_downloads_page(html, endpoints.downloads_page_url);
    if (cards.empty()) {
      VLOG_WARN(update_checker_logger(), "На странице загрузок не найдено карточек обновлений");
      return {};
    }
    // Points into `cards`, so that vector must not change while this is in use; the chosen entry
    // is copied on return.
    const UpdateInfo* best = nullptr;
    for (const UpdateInfo& card : cards) {
      if (!VersionComparator::is_newer(endpoints.current_version, card.version)) continue;
      // The strict comparison keeps the first of several cards with equal versions.
      if (best == nullptr || VersionComparator::compare(card.version, best->version) > 0) best = &card;
    }
    if (best == nullptr) {
      VLOG_INFO(update_checker_logger(), "На странице загрузок нет версии новее текущей");
      return {Outcome::up_to_date, std::nullopt};
    }
    VLOG_INFO(update_checker_logger(), "Найдена новая версия через fallback: {}", best->version);
    return {Outcome::newer, *best};
  } catch (const std::exception& e) {
    VLOG_ERROR(update_checker_logger(), "Fallback-проверка через страницу загрузок завершилась ошибкой: {}", e.what());
    return {};
  }
}

}  // namespace

UpdateEndpoints UpdateEndpoints::from_settings() {
  const char* mode = std::getenv(UpdateChecker::TEST_MODE_ENV);
  // Only the exact value "1" turns test mode on; an unset variable or "true" leaves it off.
  return {APP.update_check_url, APP.downloads_page_url, APP.version, mode != nullptr && std::string_view(mode) == "1"};
}

std::string UpdateChecker::test_mode_url(std::string_view check_url) {
  // Replaces the query from the last "?" on: "host/latest?x=1" becomes
  // "host/latest?category=velto-test". Without a "?" rfind gives npos, and the whole address is
  // kept in front of the new query.
  return std::string(check_url.substr(0, check_url.rfind('?'))) + "?category=velto-test";
}

CheckOutcome UpdateChecker::check(const UpdateEndpoints& endpoints) {
  const std::string url = endpoints.test_mode ? test_mode_url(endpoints.check_url) : endpoints.check_url;
  nlohmann::json record;
  try {
    VLOG_INFO(update_checker_logger(), "Проверка обновлений: {}", url);
    record = nlohmann::json::parse(fetch_text(url));
  } catch (const http::HttpTimeoutError&) {
    VLOG_ERROR(update_checker_logger(), "Таймаут при проверке обновлений ({}s)", DEFAULT_TIMEOUT);
    return from_downloads_page(endpoints);
  } catch (const std::exception& e) {
    VLOG_ERROR(update_checker_logger(), "Ошибка проверки обновлений: {}", e.what());
    return from_downloads_page(endpoints);
  }
  try {
    for (const char* key : RELEASE_REQUIRED_FIELDS) {
      if (!record.is_object() || !record.contains(key)) {
        VLOG_ERROR(update_checker_logger(), "Неполный ответ от сервера. Ожидаемые поля: {}",
                   text::join(RELEASE_REQUIRED_FIELDS, ", "));
        return {};
      }
    }
    const std::string server_version = release_text(record.at("version"));
    // Versions are compared before the other fields are read, so a bad size or address in a record
    // that is not newer does not turn the check into a failure.
    if (!VersionComparator::is_newer(endpoints.current_version, server_version)) {
      VLOG_INFO(update_checker_logger(), "Текущая версия {} актуальна (сервер: {})", endpoints.current_version, server_version);
      return {Outcome::up_to_date, std::nullopt};
    }
    const UpdateInfo info = read_release_record(record);
    VLOG_INFO(update_checker_logger(), "Найдена новая версия: {} (текущая: {})", info.version, endpoints.current_version);
    return {Outcome::newer, info};
  } catch (const ReleaseRecordError& e) {
    // A record that names no archive file or no proper size is no release to offer, nor a reason to
    // trust the page instead.
    VLOG_ERROR(update_checker_logger(), "Ответ сервера обновлений отклонён: {}", e.what());
    return {Outcome::failed, std::nullopt, e.what()};
  } catch (const std::exception& e) {
    VLOG_ERROR(update_checker_logger(), "Ошибка проверки обновлений: {}", e.what());
    return from_downloads_page(endpoints);
  }
}

// An up-to-date answer and a refused record both come out as nothing here; callers that must tell
// them apart need check.
std::optional<UpdateInfo> UpdateChecker::check_for_updates(const UpdateEndpoints& endpoints) {
  return check(endpoints).release;
}

std::vector<UpdateInfo> UpdateChecker::parse_downloads_page(std::string_view html, std::string_view page_url) {
  // Groups: 1 version, 2 size with its unit, 3 date, 4 download path, 5 the number inside that
  // path. The fields must follow one another in this order. The gaps between them are lazy and
  // bounded, so each takes the nearest fitting field within 600 or 120 characters, and kDotAll
  // lets them run across line breaks.
  static const text::Regex card(
      R"re(v(\d+\.\d+\.\d+[-+A-Za-z0-9.]*).{0,600}?<span>(\d+(?:[.,]\d+)?\s*[КМГKMG]Б)</span>)re"
      R"re(.{0,120}?<span>(\d{2}\.\d{2}\.\d{4})</span>.{0,600}?href="(/downloads/(\d+)/download/?)")re",
      text::kDotAll);
  std::vector<UpdateInfo> cards;
  for (const text::RegexMatch& match : card.find_all(html)) {
    UpdateInfo info;
    info.version = std::string(match.group(1));
    try {
      info.archive_size_bytes = parse_size_to_bytes(match.group(2));
    } catch (const ValueError& e) {
      VLOG_WARN(update_checker_logger(), "Карточка версии {} пропущена: {}", info.version, e.what());
      // Only this card is dropped; the remaining matches are still read.
      continue;
    }
    info.release_date = std::string(match.group(3));
    // The link on the page is a rooted path, so it is put after the scheme, host and port of the
    // page's own address.
    info.archive_url = origin_of(page_url) + std::string(match.group(4));
    const std::string_view id = match.group(5);
    std::from_chars(id.data(), id.data() + id.size(), info.download_file_id);
    cards.push_back(std::move(info));
  }
  return cards;
}

// Text without a recognisable size gives 0, while a size too large for 64 bits throws ValueError.
std::int64_t UpdateChecker::parse_size_to_bytes(std::string_view size_text) {
  static const text::Regex size(R"((\d+(?:[.,]\d+)?)\s*([КМГKMG])Б)", text::kIgnoreCase);
  const auto match = size.search(size_text);
  if (!match) return 0;
  // from_chars knows only the dot as decimal sign. "1,5 МБ" thus becomes 1.5, and times 1048576
  // gives 1572864 bytes.
  const std::string number = text::replace(match->group(1), ",", ".");
  double value = 0;
  const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
  const std::string unit = text::to_upper(match->group(2));
  // Cyrillic and Latin unit letters look alike but are different characters, so both are compared.
  // The pattern admits only three units, which leaves the gigabyte for the last case.
  const double factor = (unit == "К" || unit == "K") ? 1024.0 : (unit == "М" || unit == "M") ? 1048576.0 : 1073741824.0;
  const double bytes = value * factor;
  // 2^63, the first value past the 64-bit range; the page's text is no size the program can hold.
  if (parsed.ec != std::errc() || !(bytes < 9223372036854775808.0))
    throw ValueError("Размер архива «" + std::string(match->group(0)) + "» слишком велик");
  // The cast drops the fraction: "0.3 КБ" is 307.2 and gives 307.
  return static_cast<std::int64_t>(bytes);
}

}  // namespace velto::update
