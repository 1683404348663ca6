/*
 * Reads the release JSON field by field into an UpdateInfo, throwing ReleaseRecordError at the
 * first bad value. Optional fields that are missing, null or empty all come out as nothing.
 * Required keys are looked up with at(), so the caller has to check beforehand that they exist; a
 * missing one would surface as an exception of the JSON library instead.
 */
#include "infrastructure/update/release_record.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "infrastructure/update/archive_address.h"
#include "infrastructure/update/update_errors.h"

namespace velto::update {
namespace {

// 2^63 is the first double above the int64 range.
constexpr double kInt64Bound = 9223372036854775808.0;

// Accepts 5, 5.0 and "5" alike; gives nothing for 5.5, for "5 " and for values outside the int64
// range.
std::optional<std::int64_t> whole_number(const nlohmann::json& value) {
  // Must come before the integer test, which is true for unsigned numbers as well and would skip
  // the range check.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // The range is checked before the cast, because converting a double that does not fit into an
    // integer is undefined behaviour.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= kInt64Bound) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use without reporting an error: "12abc"
    // reads as 12, and only the end pointer shows the rest.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
  }
  return std::nullopt;
}

std::int64_t positive_whole(const nlohmann::json& record, const char* key) {
  const nlohmann::json& value = record.at(key);
  const auto number = whole_number(value);
  if (!number || *number <= 0) {
    throw ReleaseRecordError(std::string("Поле «") + key + "» ответа сервера должно быть целым положительным числом, получено: " +
                             release_text(value));
  }
  return *number;
}

std::optional<std::string> optional_text(const nlohmann::json& record, const char* key) {
  if (!record.contains(key) || record.at(key).is_null()) return std::nullopt;
  std::string value = release_text(record.at(key));
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

// A string comes back without quotes, other values as compact JSON: 5 gives "5" and null gives
// "null". Invalid UTF-8 inside a dumped value is replaced, where dump would otherwise throw.
std::string release_text(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

UpdateInfo read_release_record(const nlohmann::json& record) {
  UpdateInfo info;
  info.version = release_text(record.at("version"));
  info.release_date = release_text(record.at("release_date"));
  info.changelog = release_text(record.at("changelog"));
  info.archive_url = release_text(record.at("archive_url"));
  // Called only for its exception: the name is dropped, but an address without a file name is
  // refused here.
  release_file_name(info);
  info.archive_size_bytes = positive_whole(record, "archive_size_bytes");
  info.download_file_id = positive_whole(record, "id");
  info.manifest_url = optional_text(record, "manifest_url");
  info.archive_sha256 = optional_text(record, "archive_sha256");
  return info;
}

std::string release_file_name(const UpdateInfo& info) {
  auto name = archive_file_name(info.archive_url);
  if (!name) throw ReleaseRecordError("Поле «archive_url» ответа сервера не называет файл архива: " + info.archive_url);
  return *name;
}

}  // namespace velto::update
