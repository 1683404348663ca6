/*
 * Keeps a workbook's parts in memory as entries that refer to the archive until they are read or
 * replaced, and puts them together again on saving. Opening indexes the archive, parses the
 * content types and records which parts the relationships reach. Edits then go through write,
 * write_stream and edit_relationships. Saving writes changed relationships back, works out
 * reachability anew and compares it with the record from opening to decide which parts stay. Part
 * lookups try the exact name first, then ignore ASCII case.
 */
#include "core/xlsx/package.h"

#include <algorithm>
#include <deque>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/xlsx_error.h"

namespace velto::xlsx {
namespace {

constexpr std::string_view kWorkbookContentTypesPart = "[Content_Types].xml";

// Source part of a relationships part: "xl/_rels/workbook.xml.rels" gives "xl/workbook.xml",
// "_rels/.rels" gives "" (the package).
std::optional<std::string> source_of_relationships_part(std::string_view part) {
  // Lower-casing ASCII keeps the length, so positions found in the copy also fit the original. In
  // "xl/_rels/workbook.xml.rels" the marker is at 3; dropping 6 characters for "_rels/" and 5 for
  // ".rels" leaves "xl/" and "workbook.xml".
  const auto lower = ascii_lower(part);
  if (lower.size() < 5 || lower.substr(lower.size() - 5) != ".rels") return std::nullopt;
  const auto marker = lower.rfind("_rels/");
  // The folder must be named exactly "_rels": "my_rels/a.rels" is an ordinary part.
  if (marker == std::string::npos || (marker > 0 && lower[marker - 1] != '/')) return std::nullopt;
  std::string folder(part.substr(0, marker));
  std::string file(part.substr(marker + 6, part.size() - marker - 6 - 5));
  return folder + file;
}

}  // namespace

Package Package::open(const std::filesystem::path& path, const ReadLimits& limits) {
  Package pkg;
  pkg.zip_ = ZipReader::open_file(path, limits);
  const auto& names = pkg.zip_->entry_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& name = names[i];
    if (name.empty() || name.back() == '/') continue;  // folders
    // Of several entries with the same name the first one counts.
    if (pkg.parts_.count(name)) continue;
    pkg.order_.push_back(name);
    // The index counts all archive entries, including the folders and duplicates skipped above.
    pkg.parts_[name].zip_index = i;
    pkg.names_by_lower_.emplace(ascii_lower(name), name);
  }
  if (!pkg.exists(kWorkbookContentTypesPart)) throw FormatError("В книге нет части [Content_Types].xml");
  pkg.types_ = ContentTypes::parse(pkg.read(kWorkbookContentTypesPart));
  pkg.release(kWorkbookContentTypesPart);
  if (!pkg.exists(relationships_part_of(""))) throw FormatError("В книге нет связей пакета (_rels/.rels)");
  // Must be taken before any edit: to_bytes compares against it to tell parts that lost their last
  // reference from parts that never had one.
  pkg.reachable_at_open_ = pkg.reachable_parts();
  return pkg;
}

Package Package::create() {
  Package pkg;
  // These defaults by extension cover parts written without a type of their own, such as the
  // relationships parts that to_bytes writes.
  pkg.types_.ensure_default("rels", content_type::relationships);
  pkg.types_.ensure_default("xml", content_type::xml);
  return pkg;
}

// A name that no part has comes back unchanged, so write creates a new part under the caller's
// spelling.
std::string Package::stored_name(std::string_view part) const {
  if (parts_.count(std::string(part))) return std::string(part);
  const auto it = names_by_lower_.find(ascii_lower(part));
  return it == names_by_lower_.end() ? std::string(part) : it->second;
}

Package::Part* Package::find(std::string_view part) {
  const auto it = parts_.find(stored_name(part));
  return it == parts_.end() ? nullptr : &it->second;
}

const Package::Part* Package::find(std::string_view part) const {
  const auto it = parts_.find(stored_name(part));
  return it == parts_.end() ? nullptr : &it->second;
}

bool Package::exists(std::string_view part) const { return find(part) != nullptr; }

const std::string& Package::read(std::string_view part) {
  Part* p = find(part);
  if (!p) throw FormatError("В книге нет части " + std::string(part));
  if (!p->loaded) {
    // The index is present here: a part without one was made by write, which marks it loaded and
    // modified, and neither take nor release unloads a modified part.
    p->bytes = zip_->read(*p->zip_index);
    p->loaded = true;
  }
  return p->bytes;
}

std::string Package::take(std::string_view part) {
  read(part);
  Part* p = find(part);
  // The archive does not hold the new content of a modified part, so the caller gets a copy and
  // the package keeps its own for saving.
  if (p->modified) return p->bytes;
  p->loaded = false;
  return std::move(p->bytes);
}

void Package::write(std::string_view part, std::string bytes, std::string_view content_type) {
  const std::string name = stored_name(part);
  auto [it, inserted] = parts_.try_emplace(name);
  if (inserted) {
    order_.push_back(name);
    names_by_lower_.emplace(ascii_lower(name), name);
  }
  it->second.bytes = std::move(bytes);
  it->second.loaded = true;
  it->second.modified = true;
  // A plain write replaces an earlier stream; otherwise saving would still prefer the old
  // producer.
  it->second.producer = nullptr;
  it->second.late = false;
  if (!content_type.empty()) types_.set_override(name, content_type);
}

// Until saving, the part holds empty bytes, and read returns those. As to_bytes drops the
// producer, another save needs a new call first.
void Package::write_stream(std::string_view part, ChunkProducer next_chunk, std::string_view content_type, bool late) {
  write(part, std::string(), content_type);
  Part& p = parts_.at(stored_name(part));
  p.producer = std::move(next_chunk);
  p.late = late;
}

void Package::release(std::string_view part) {
  Part* p = find(part);
  if (p && p->loaded && !p->modified) {
    std::string().swap(p->bytes);
    p->loaded = false;
  }
}

// Parses the part once and keeps the result, even an empty one for a source without relationships.
// Later changes must go through edit_relationships, because bytes written straight to the ".rels"
// part do not reach a list that is already kept. References stay valid while other sources are
// added, as map nodes do not move.
const Relationships& Package::relationships(std::string_view source) {
  const std::string key(source);
  auto it = relationships_.find(key);
  if (it == relationships_.end()) {
    const auto rels_part = relationships_part_of(source);
    Relationships parsed = exists(rels_part) ? Relationships::parse(read(rels_part)) : Relationships{};
    release(rels_part);
    it = relationships_.emplace(key, std::move(parsed)).first;
  }
  return it->second;
}

Relationships& Package::edit_relationships(std::string_view source) {
  // Makes sure the entry exists, so the at() below finds it.
  relationships(source);
  relationships_changed_.insert(std::string(source));
  return relationships_.at(std::string(source));
}

std::optional<std::string> Package::target_of(std::string_view source, std::string_view relationship_id) {
  const Relationship* r = relationships(source).find(relationship_id);
  if (!r || r->external) return std::nullopt;
  // The target is only resolved, not looked up: the name may belong to no part.
  return stored_name(resolve_target(source, r->target));
}

// The pattern must contain "{}". Nothing is reserved, so a second call before the part is written
// gives the same name.
std::string Package::free_name(std::string_view pattern) const {
  const auto marker = pattern.find("{}");
  for (int n = 1;; ++n) {
    std::string name = std::string(pattern.substr(0, marker)) + std::to_string(n) +
                       std::string(pattern.substr(marker + 2));
    if (!exists(name)) return name;
  }
}

std::vector<std::string> Package::part_names() const { return order_; }

// Walks breadth-first from the package itself, the empty name. Relationships parts are normally
// nobody's target and so are missing from the result; to_bytes judges them by their owner.
std::set<std::string> Package::reachable_parts() {
  std::set<std::string> seen;
  std::deque<std::string> queue{std::string{}};
  while (!queue.empty()) {
    const std::string source = queue.front();
    queue.pop_front();
    for (const auto& r : relationships(source).items()) {
      if (r.external) continue;
      const std::string target = stored_name(resolve_target(source, r.target));
      // Skipping targets already seen ends cycles, such as two parts that refer to each other.
      if (!exists(target) || !seen.insert(target).second) continue;
      queue.push_back(target);
    }
  }
  return seen;
}

std::string Package::to_bytes() {
  // Changed relationships go back into their parts first, so that reachability sees them.
  for (const auto& source : relationships_changed_) {
    const auto& rels = relationships_.at(source);
    const auto rels_part = relationships_part_of(source);
    // An empty list creates no new part, but it does overwrite an existing one, whose old
    // relationships would otherwise survive.
    if (rels.empty() && !exists(rels_part)) continue;
    write(rels_part, rels.to_xml());
  }
  relationships_changed_.clear();

  const auto reachable = reachable_parts();
  auto kept = [&](const std::string& name) {
    if (name == kWorkbookContentTypesPart) return false;
    if (auto source = source_of_relationships_part(name)) {
      if (source->empty()) return true;
      const std::string owner = stored_name(*source);
      return exists(owner) && (reachable.count(owner) || !reachable_at_open_.count(owner));
    }
    if (reachable.count(name)) return true;
    // Parts nobody referred to already when the file was opened are left alone.
    const Part* p = find(name);
    return p && p->zip_index && !reachable_at_open_.count(name);
  };

  std::vector<std::string> written;
  for (const auto& name : order_) {
    if (kept(name)) written.push_back(name);
    else if (name != kWorkbookContentTypesPart) types_.remove_override(name);
  }
  std::stable_partition(written.begin(), written.end(), [&](const std::string& name) { return !parts_.at(name).late; });
  // Both the list of parts and the content types are settled before any producer runs, so a
  // producer cannot add parts or types to this save.
  const std::string types_xml = types_.to_xml();

  ZipWriter writer;
  writer.add(std::string(kWorkbookContentTypesPart), types_xml);
  for (const auto& name : written) {
    Part& p = parts_.at(name);
    // Tested first because a streamed part is also marked modified, with empty bytes.
    if (p.producer) writer.add_stream(name, p.producer);
    else if (p.modified || !p.zip_index) writer.add(name, p.bytes);
    else writer.add_copy(name, *zip_, *p.zip_index);
  }
  std::string bytes = writer.finish();
  // Producers refer to state that may not outlive this save.
  for (auto& [name, p] : parts_) {
    p.producer = nullptr;
    p.late = false;
  }
  return bytes;
}

}  // namespace velto::xlsx
