/*
 * Looks up entries in a parsed JSON manifest and converts its texts for use with local files.
 * manifest_entries finds the list of a category, find_manifest_entry searches that list by name,
 * and parse_iso_time turns a time text into a UTC instant comparable with file times. The last two
 * functions handle file names: one decides whether a name may become a local path, the other
 * prepares it for an address.
 */
#include "domain/grid/network_data/manifest.h"

#include <nlohmann/json.hpp>

#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::grid {
namespace {

// Reads exactly `count` decimal digits. A text that ends earlier gives no value, so callers can
// pass positions past the end without checking the length.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::vector<nlohmann::json>> manifest_entries(const nlohmann::json& manifest, std::string_view category) {
  if (!manifest.is_object()) return std::nullopt;
  const nlohmann::json* map = &manifest;
  // Once "categories" is present it is the only place searched, even if it turns out not to be an
  // object.
  if (const auto it = manifest.find("categories"); it != manifest.end()) map = &*it;
  if (!map->is_object()) return std::nullopt;
  const auto it = map->find(std::string(category));
  if (it == map->end()) return std::nullopt;
  std::vector<nlohmann::json> entries;
  // Stays null when the category has another shape. The answer is then an empty list, which
  // callers can tell from no value, the sign of an absent category.
  const nlohmann::json* files = nullptr;
  if (it->is_array()) files = &*it;
  if (it->is_object()) {
    if (const auto f = it->find("files"); f != it->end() && f->is_array()) files = &*f;
  }
  if (files != nullptr) entries.assign(files->begin(), files->end());
  return entries;
}

std::optional<nlohmann::json> find_manifest_entry(const nlohmann::json& manifest, std::string_view category,
                                                  std::string_view filename) {
  const auto entries = manifest_entries(manifest, category);
  if (!entries) return std::nullopt;
  for (const auto& entry : *entries) {
    // Entries that are not objects or have no text name are passed over; among equal names the
    // first wins.
    if (!entry.is_object()) continue;
    const auto name = entry.find("name");
    if (name != entry.end() && name->is_string() && name->get<std::string>() == filename) return entry;
  }
  return std::nullopt;
}

std::optional<std::chrono::system_clock::time_point> parse_iso_time(std::string_view raw) {
  using namespace std::chrono;
  const std::string_view text = velto::text::strip(raw);
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  // The digit checks come first on purpose: a day read at position 8 proves at least ten
  // characters, so text[4] and text[7] exist.
  if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // Rejects days the calendar lacks, such as 2026-02-30.
  if (!date.ok()) return std::nullopt;
  system_clock::time_point moment = sys_days(date);
  std::size_t pos = 10;
  if (pos == text.size()) return moment;
  if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
  const auto hour = digits(text, pos + 1, 2);
  const auto minute = digits(text, pos + 4, 2);
  // As with the date, minutes that were read prove that text[pos + 3] exists.
  if (!hour || !minute || text[pos + 3] != ':' || *hour > 23 || *minute > 59) return std::nullopt;
  moment += hours(*hour) + minutes(*minute);
  pos += 6;
  if (pos < text.size() && text[pos] == ':') {
    const auto second = digits(text, pos + 1, 2);
    // Second 60 is let through for leap seconds and runs into the next minute: 23:59:60 becomes
    // midnight of the next day.
    if (!second || *second > 60) return std::nullopt;
    moment += seconds(*second);
    pos += 3;
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
      std::size_t end = pos + 1;
      double scale = 0.1;
      double fraction = 0;
      // Each digit weighs a tenth of the one before: ".25" gives 2 * 0.1 + 5 * 0.01 = 0.25.
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        fraction += (text[end] - '0') * scale;
        scale /= 10;
        ++end;
      }
      if (end == pos + 1) return std::nullopt;
      moment += duration_cast<system_clock::duration>(duration<double>(fraction));
      pos = end;
    }
  }
  if (pos == text.size()) return moment;
  if (text.substr(pos) == "Z") return moment;
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  const auto zone_hours = digits(text, pos + 1, 2);
  std::size_t minutes_at = pos + 3;
  // The colon is optional, so "+03:00" and "+0300" mean the same; nothing may follow the minutes.
  if (minutes_at < text.size() && text[minutes_at] == ':') ++minutes_at;
  const auto zone_minutes = digits(text, minutes_at, 2);
  if (!zone_hours || !zone_minutes || minutes_at + 2 != text.size()) return std::nullopt;
  const auto offset = hours(*zone_hours) + minutes(*zone_minutes);
  // A zone ahead of UTC is subtracted: 10:20 with "+03:00" is 07:20 UTC.
  return text[pos] == '+' ? moment - offset : moment + offset;
}

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
  // there.
  if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  // Segments are compared whole: "a/../b" is refused, while "a..b" passes.
  for (const auto& segment : velto::text::split(name, "/")) {
    if (segment == "..") return false;
  }
  return true;
}

std::string percent_encode_path(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned, so bytes from 0x80 up stay positive and index the hex table correctly: the letter
    // "Я", bytes D0 AF, becomes "%D0%AF".
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                            byte == '/';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace velto::grid
