#pragma once
// Whether the update service offers a release newer than the running one: the JSON release record,
// with the downloads page as fall-back when the record cannot be had.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/update/update_records.h"

namespace velto::update {

// Where the check asks and what it compares with; by default the program's own settings.
struct UpdateEndpoints {
  std::string check_url;
  std::string downloads_page_url;
  std::string current_version;
  // VELTO_UPDATE_TEST_MODE "1": the test category, no downloads-page fall-back.
  bool test_mode = false;

  static UpdateEndpoints from_settings();
};

struct CheckOutcome {
  enum class Kind {
    newer,       // `release` holds it
    up_to_date,  // the service answered and has nothing newer
    failed,      // no answer could be had (network, certificate, status, format)
  };
  Kind kind = Kind::failed;
  std::optional<UpdateInfo> release;
  std::string refusal;  // failed on a release record the program refuses: why, naming the field
};

struct UpdateChecker {
  static constexpr int DEFAULT_TIMEOUT = 30;  // seconds
  static constexpr const char* TEST_MODE_ENV = "VELTO_UPDATE_TEST_MODE";

  // A newer release, or nothing. Never raises.
  static std::optional<UpdateInfo> check_for_updates(const UpdateEndpoints& endpoints = UpdateEndpoints::from_settings());
  // The same with a failed check told apart from an up-to-date one.
  static CheckOutcome check(const UpdateEndpoints& endpoints = UpdateEndpoints::from_settings());

  // The release-check address of the test mode: the configured one cut at its last "?" and
  // "?category=velto-test" appended.
  static std::string test_mode_url(std::string_view check_url);
  // The release cards of the downloads page, in page order.
  static std::vector<UpdateInfo> parse_downloads_page(std::string_view html, std::string_view page_url);
  // "12,5 МБ" → 13107200; 0 when no size is found. A size past the 64-bit range raises ValueError.
  static std::int64_t parse_size_to_bytes(std::string_view size_text);
};

}  // namespace velto::update
