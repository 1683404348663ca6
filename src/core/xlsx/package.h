#pragma once
// An Open Packaging Conventions package (the ZIP container of a workbook): its parts, their content
// types and the relationships between them. Parts that nobody changes are copied into the saved file
// exactly as they were stored; parts that our edits leave unreachable (the drawing of a replaced
// sheet, say) are dropped with their content types.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/xlsx/content_types.h"
#include "core/xlsx/read_limits.h"
#include "core/xlsx/relationships.h"
#include "core/xlsx/zip_archive.h"

namespace velto::xlsx {

class Package {
 public:
  // Opens a package file; throws FileNotFoundError, FormatError or SizeLimitError.
  static Package open(const std::filesystem::path& path, const ReadLimits& limits = {});
  // A package without parts.
  static Package create();

  Package(Package&&) noexcept = default;
  Package& operator=(Package&&) noexcept = default;

  bool exists(std::string_view part) const;
  // Content of a part, read on first use and kept; throws FormatError when there is no such part.
  const std::string& read(std::string_view part);
  // Adds or replaces a part; a non-empty content type is recorded as the part's override.
  void write(std::string_view part, std::string bytes, std::string_view content_type = {});
  // Adds or replaces a part whose content is produced while the package is saved: `next_chunk`
  // appends the next piece and returns false when there is none. It is called during to_bytes() only
  // and dropped afterwards, so whatever it reads must live until then.
  using ChunkProducer = std::function<bool(std::string& chunk)>;
  // A `late` part goes into the file after every other, so that it may describe what the others'
  // producers added (the styles and texts of rows streamed while saving).
  void write_stream(std::string_view part, ChunkProducer next_chunk, std::string_view content_type = {},
                    bool late = false);
  // Content of a part handed over to the caller; the package keeps no copy of an unchanged part (it is
  // still copied into the saved file from the archive).
  std::string take(std::string_view part);
  // Forgets the kept content of an unchanged part (it is still copied into the saved file).
  void release(std::string_view part);

  // Relationships held by a part ("" for the package itself); empty when it has none.
  const Relationships& relationships(std::string_view source);
  // The same for changing them; they are written back when the package is saved.
  Relationships& edit_relationships(std::string_view source);
  // Part name a relationship of `source` points to; nullopt for external or missing ids.
  std::optional<std::string> target_of(std::string_view source, std::string_view relationship_id);

  ContentTypes& content_types() { return types_; }

  // First name of the pattern ("xl/tables/table{}.xml") with a number from 1 that no part uses.
  std::string free_name(std::string_view pattern) const;
  // Names of all parts in archive order (new parts last).
  std::vector<std::string> part_names() const;

  // The package as ZIP bytes.
  std::string to_bytes();

 private:
  struct Part {
    std::optional<std::size_t> zip_index;
    std::string bytes;
    bool loaded = false;
    bool modified = false;
    ChunkProducer producer;
    bool late = false;
  };

  Package() = default;
  Part* find(std::string_view part);
  const Part* find(std::string_view part) const;
  std::string stored_name(std::string_view part) const;
  std::set<std::string> reachable_parts();

  std::optional<ZipReader> zip_;
  std::vector<std::string> order_;
  std::unordered_map<std::string, Part> parts_;
  std::unordered_map<std::string, std::string> names_by_lower_;
  std::map<std::string, Relationships> relationships_;
  std::set<std::string> relationships_changed_;
  ContentTypes types_;
  std::set<std::string> reachable_at_open_;
};

}  // namespace velto::xlsx
