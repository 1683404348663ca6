/*
 * Joins the failed statuses of the check registry with their equipment rows and carries the result
 * through JSON. make_narrative_bridge builds the items, save_narrative_bridge writes them, and
 * load_narrative_bridge reads them back, after which EqIdLookup can turn names into row keys. The
 * field names written by to_json are the ones the loading code looks up, so both sides have to
 * change together.
 */
#include "domain/tkz/equipment/narrative_bridge.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/tkz/tkz_names.h"

namespace velto::tkz {
namespace {

using Json = nlohmann::ordered_json;

const auto& narrative_bridge_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.narrative_bridge");
  return log;
}

// A missing key and a value that is not text both give an empty string, so callers can't tell them
// from blank text.
std::string trimmed(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  return std::string(text::strip(found->get<std::string>()));
}

Json to_json(const NarrativeBridgeItem& item) {
  Json out = Json::object();
  out["eq_id_key"] = item.eq_id_key;
  out["object_name"] = item.object_name;
  out["connection"] = item.connection;
  out["equipment_type"] = item.equipment_type;
  // An explicit null keeps "no connection result" apart from a failed one; outcome_from reads
  // whatever is not an object as no outcome.
  if (!item.place_outcome) {
    out["place_outcome"] = nullptr;
  } else {
    Json outcome = Json::object();
    outcome["passed"] = item.place_outcome->passed;
    outcome["violation_text"] = item.place_outcome->violation_text;
    outcome["years"] = item.place_outcome->years;
    out["place_outcome"] = std::move(outcome);
  }
  return out;
}

std::optional<ConnectionOutcome> outcome_from(const Json& item) {
  const auto found = item.find("place_outcome");
  if (found == item.end() || !found->is_object()) return std::nullopt;
  ConnectionOutcome outcome;
  const auto passed = found->find("passed");
  // Only a JSON true counts as passed; a missing field, a number or a text "true" reads as failed.
  outcome.passed = passed != found->end() && passed->is_boolean() && passed->get<bool>();
  outcome.violation_text = trimmed(*found, "violation_text");
  // Years that are not text are kept in their JSON form, so the number 2030 becomes "2030".
  if (const auto years = found->find("years"); years != found->end() && years->is_array())
    for (const Json& year : *years) outcome.years.push_back(year.is_string() ? year.get<std::string>() : year.dump());
  return outcome;
}

}  // namespace

EqIdLookup EqIdLookup::from_bridge(const EquipmentNarrativeBridge& bridge) {
  EqIdLookup lookup;
  for (const NarrativeBridgeItem& item : bridge.items)
    lookup.keys_.emplace(std::tuple{item.object_name, item.connection, item.equipment_type}, item.eq_id_key);
  return lookup;
}

std::string EqIdLookup::resolve(const std::string& object_name, const std::string& connection,
                                const std::string& equipment_type) const {
  // The three parts are compared exactly, case and blanks included. A loaded bridge holds stripped
  // parts, so the caller's names have to be stripped as well.
  const auto found = keys_.find({object_name, connection, equipment_type});
  return found == keys_.end() ? std::string() : found->second;
}

EquipmentNarrativeBridge make_narrative_bridge(const EquipmentCheckRegistry& registry, const TKZEquipment& equipment) {
  // Indexed by row id so that a status finds its row without a scan. all_rows returns copies, so
  // moving the rows out leaves the equipment untouched.
  std::unordered_map<EquipmentRowId, EquipmentRow> rows;
  for (EquipmentRow& row : equipment.all_rows()) rows.emplace(row.eq_id, std::move(row));
  EquipmentNarrativeBridge bridge;
  for (const EquipmentCheckStatus& status : registry.get_all_statuses()) {
    if (!status.failed_node()) continue;
    const auto row = rows.find(status.equipment_id);
    // A status whose row is not in this equipment gives no item.
    if (row == rows.end()) continue;
    NarrativeBridgeItem item;
    item.eq_id_key = format_eq_id_key(status.equipment_id);
    // The checked node's name is preferred, then the row's own name; the connection likewise falls
    // back to the row's name when no branch is named.
    item.object_name = status.node_name.empty() ? row->second.name : status.node_name;
    item.connection = row->second.vetv_name.empty() ? row->second.name : row->second.vetv_name;
    // A type left at VALUE_DEFAULT becomes empty text, so a lookup of such a row has to pass an
    // empty type too.
    item.equipment_type = row->second.type_ == VALUE_DEFAULT ? std::string() : row->second.type_;
    // Without a place result the outcome stays unset; with a passing one the text and years stay
    // empty.
    if (status.place_result) {
      ConnectionOutcome outcome;
      outcome.passed = status.place_result->is_ok();
      if (!outcome.passed) {
        outcome.violation_text = text::to_lower(status.place_result->to_str());
        outcome.years = status.place_violation_years;
      }
      item.place_outcome = std::move(outcome);
    }
    bridge.items.push_back(std::move(item));
  }
  return bridge;
}

void save_narrative_bridge(const EquipmentCheckRegistry& registry, const TKZEquipment& equipment,
                           const std::filesystem::path& path) {
  const EquipmentNarrativeBridge bridge = make_narrative_bridge(registry, equipment);
  Json items = Json::array();
  for (const NarrativeBridgeItem& item : bridge.items) items.push_back(to_json(item));
  Json root = Json::object();
  root["items"] = std::move(items);
  // A bare file name has an empty parent path and needs no folder.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  fs::write_file_atomically(path, root.dump(2, ' ', false));
  VLOG_DEBUG(narrative_bridge_logger(), "Мост ПЗ оборудования сохранён: {} ({} записей)", text::path_text(path), bridge.items.size());
}

std::optional<EquipmentNarrativeBridge> load_narrative_bridge(const std::filesystem::path& path) {
  // With an error code, exists reports a failed file query as false instead of throwing.
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  Json root;
  try {
    root = Json::parse(fs::read_file_bytes(path));
  } catch (const std::exception& e) {
    VLOG_WARN(narrative_bridge_logger(), "Не удалось прочитать мост ПЗ оборудования {}: {}", text::path_text(path), e.what());
    return std::nullopt;
  }
  if (!root.is_object()) return std::nullopt;
  EquipmentNarrativeBridge bridge;
  const auto items = root.find("items");
  // A root without items is an empty bridge, while items of another type reject the whole file.
  if (items == root.end()) return bridge;
  if (!items->is_array()) return std::nullopt;
  for (const Json& element : *items) {
    if (!element.is_object()) continue;
    NarrativeBridgeItem item;
    item.eq_id_key = trimmed(element, "eq_id_key");
    // The key is what a lookup returns, so an element without one is dropped and the others are
    // still read.
    if (item.eq_id_key.empty()) continue;
    item.object_name = trimmed(element, "object_name");
    item.connection = trimmed(element, "connection");
    item.equipment_type = trimmed(element, "equipment_type");
    item.place_outcome = outcome_from(element);
    bridge.items.push_back(std::move(item));
  }
  return bridge;
}

}  // namespace velto::tkz
