#pragma once
// The update service's JSON release record read into an UpdateInfo. A record whose archive address names
// no file or whose size or id is no positive whole number is refused before anything is downloaded.

#include <nlohmann/json_fwd.hpp>

#include <string>

#include "infrastructure/update/update_records.h"

namespace velto::update {

// The keys a record must have, in the order the "incomplete answer" message names them.
inline constexpr const char* RELEASE_REQUIRED_FIELDS[] = {"version", "release_date", "changelog",
                                                          "archive_url", "archive_size_bytes", "id"};

// A value of the record as text (numbers and other values in their JSON form).
std::string release_text(const nlohmann::json& value);

// The record with every required key present; raises ReleaseRecordError naming the first bad field.
UpdateInfo read_release_record(const nlohmann::json& record);

// The folder name an archive address gives (its file name); raises ReleaseRecordError when it has none.
std::string release_file_name(const UpdateInfo& info);

}  // namespace velto::update
