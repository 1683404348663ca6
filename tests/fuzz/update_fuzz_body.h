#pragma once
// One fuzz input for the update service's inputs from the network. The first byte says what the rest
// is: 'p' the downloads page, 'm' a manifest, 'r' a release record; anything else makes the whole input a
// release archive, installed into a new folder under `scratch`. Any input must end in a result or in the
// program's own refusal: no crash, no hang, no other exception, nothing written outside `scratch`.
// Used by the corpus test of the infrastructure and by the libFuzzer target (clang builds).

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "core/error/error.h"
#include "infrastructure/update/archive_address.h"
#include "infrastructure/update/manifest_handler.h"
#include "infrastructure/update/release_record.h"
#include "infrastructure/update/update_checker.h"
#include "infrastructure/update/update_errors.h"
#include "infrastructure/update/update_installer.h"

namespace velto::fuzz {

inline void fuzz_update_page(std::string_view page) {
  for (const update::UpdateInfo& card : update::UpdateChecker::parse_downloads_page(page, "https://h/downloads/"))
    if (card.archive_size_bytes < 0) std::abort();
}

inline void fuzz_manifest(std::string_view text, const std::filesystem::path& scratch) {
  try {
    const update::Manifest manifest = update::ManifestHandler::parse(std::string(text));
    // Entries are looked up under the folder only, whatever their paths say.
    (void)update::ManifestHandler::compare_with_local(manifest, scratch);
    (void)update::ManifestHandler::verify_files(manifest, scratch);
  } catch (const Error&) {
  }
}

inline void fuzz_release_record(std::string_view text) {
  const auto record = nlohmann::json::parse(text, nullptr, false);
  if (!record.is_object()) return;
  for (const char* key : update::RELEASE_REQUIRED_FIELDS)
    if (!record.contains(key)) return;
  try {
    const update::UpdateInfo info = update::read_release_record(record);
    if (info.archive_size_bytes <= 0 || info.download_file_id <= 0) std::abort();
    if (!update::is_plain_file_name(update::release_file_name(info))) std::abort();
  } catch (const update::ReleaseRecordError&) {
  }
}

// The archive goes through the installer as a downloaded release does; nothing is left of it after, and
// nothing at all when it is refused.
inline void fuzz_release_archive(std::string_view bytes, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  const std::filesystem::path archive = scratch / "release.zip";
  std::ofstream(archive, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const update::InstallContext context{scratch / "base", scratch / "base", ""};
  const bool installed =
      update::UpdateInstaller::install_to_new_folder(archive, scratch / "parent", "Velto", {}, {}, std::nullopt, context);
  std::error_code error;
  // A refused archive leaves nothing of itself beside the program.
  if (!installed && !std::filesystem::is_empty(scratch / "parent", error) && !error) std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(scratch, error)) {
    const auto name = entry.path().filename();
    if (name != "release.zip" && name != "parent") std::abort();
  }
  std::filesystem::remove_all(scratch, error);
}

inline void fuzz_update_input(std::string_view input, const std::filesystem::path& scratch) {
  if (input.empty()) return;
  const std::string_view rest = input.substr(1);
  switch (input.front()) {
    case 'p': fuzz_update_page(rest); break;
    case 'm': fuzz_manifest(rest, scratch); break;
    case 'r': fuzz_release_record(rest); break;
    default: fuzz_release_archive(input, scratch); break;
  }
}

}  // namespace velto::fuzz
