/*
 * Converts the situation records from stored rows and back, one from_mapping and to_mapping pair
 * per record. Writing puts the required fields first and then the optional ones that hold a value,
 * so the column order of the result is that of the code here and not that of the key record. A new
 * field has to be added to both methods, or its value is lost on a round trip. Two further helpers
 * pack lists of texts into single JSON columns.
 */
#include "infrastructure/table_DB/meta/situation_meta.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/meta/meta_fields.h"

namespace velto {

using meta_fields::integer;
using meta_fields::optional_integer;
using meta_fields::optional_text;
using meta_fields::put;
using meta_fields::put_optional;

CombinationMeta CombinationMeta::from_mapping(const MappingView& data) {
  using K = KeyTableCombinationsDB;
  CombinationMeta meta;
  // An absent count reads as 0 and is written back as 0, so the round trip does not keep the
  // difference.
  meta.count_disable = integer(data, K::count_disable, 0);
  meta.control_dtn = optional_text(data, K::control_dtn);
  meta.name_srs = meta_fields::text(data, K::name_srs);
  meta.name_srs_short = meta_fields::text(data, K::name_srs_short);
  meta.type_srs = meta_fields::text(data, K::type_srs);
  // Kept as the raw value with no conversion, so a flag and an integer each go back in the form
  // they came in.
  meta.need_build = data.get(K::need_build);
  meta.disable = optional_text(data, K::disable);
  meta.repair = optional_text(data, K::repair);
  meta.repair2 = optional_text(data, K::repair2);
  meta.key_disable = optional_text(data, K::key_disable);
  meta.key_repair = optional_text(data, K::key_repair);
  meta.key_repair2 = optional_text(data, K::key_repair2);
  return meta;
}

RowMapping CombinationMeta::to_mapping() const {
  using K = KeyTableCombinationsDB;
  RowMapping out;
  put(out, K::count_disable, count_disable);
  put(out, K::name_srs, name_srs);
  put(out, K::name_srs_short, name_srs_short);
  put(out, K::type_srs, type_srs);
  // Written even when empty: the column is then present with an empty value, whereas put_optional
  // leaves its column out.
  put(out, K::need_build, need_build);
  put_optional(out, K::control_dtn, control_dtn);
  put_optional(out, K::disable, disable);
  put_optional(out, K::repair, repair);
  put_optional(out, K::repair2, repair2);
  put_optional(out, K::key_disable, key_disable);
  put_optional(out, K::key_repair, key_repair);
  put_optional(out, K::key_repair2, key_repair2);
  return out;
}

ActionMeta ActionMeta::from_mapping(const MappingView& data) {
  using K = KeyTableActionsDB;
  ActionMeta meta;
  meta.code_srs = meta_fields::text(data, K::code_srs);
  // Whatever form the flag was stored in, it is written back as a bool.
  meta.last = as_bool(data.get(K::last));
  meta.avr = optional_text(data, K::avr);
  return meta;
}

RowMapping ActionMeta::to_mapping() const {
  using K = KeyTableActionsDB;
  RowMapping out;
  put(out, K::code_srs, code_srs);
  put(out, K::last, last);
  put_optional(out, K::avr, avr);
  return out;
}

ModelMeta ModelMeta::from_mapping(const MappingView& data) {
  using K = KeyTableModelsDB;
  ModelMeta meta;
  meta.file = meta_fields::text(data, K::file);
  meta.file_extension = meta_fields::text(data, K::file_extension);
  meta.dir = meta_fields::text(data, K::dir);
  meta.season = meta_fields::text(data, K::season);
  meta.max_min = meta_fields::text(data, K::max_min);
  meta.season_max_min = meta_fields::text(data, K::season_max_min);
  meta.year = meta_fields::text(data, K::year);
  meta.tags = meta_fields::text(data, K::tags);
  meta.temperature = optional_text(data, K::temperature);
  meta.code_model = meta_fields::text(data, K::code_model);
  // Read as an integer, unlike the text code_model: a stored 3.0 gives 3 and an empty text gives
  // none.
  meta.code_rbu = optional_integer(data, K::code_rbu);
  meta.name_model = optional_text(data, K::name_model);
  return meta;
}

RowMapping ModelMeta::to_mapping() const {
  using K = KeyTableModelsDB;
  RowMapping out;
  put(out, K::file, file);
  put(out, K::file_extension, file_extension);
  put(out, K::dir, dir);
  put(out, K::season, season);
  put(out, K::max_min, max_min);
  put(out, K::season_max_min, season_max_min);
  put(out, K::year, year);
  put(out, K::tags, tags);
  put(out, K::code_model, code_model);
  put_optional(out, K::temperature, temperature);
  put_optional(out, K::code_rbu, code_rbu);
  put_optional(out, K::name_model, name_model);
  return out;
}

SRSChangeMeta SRSChangeMeta::from_mapping(const MappingView& data) {
  using K = KeyTableSRSChangesDB;
  SRSChangeMeta meta;
  meta.rm_id = integer(data, K::rm_id, 0);
  meta.comb_id = integer(data, K::comb_id, 0);
  // The fallback is 1, not 0 as for the other two ids, in line with the initial value of the
  // member.
  meta.action_id = integer(data, K::action_id, 1);
  meta.element_role = meta_fields::text(data, K::element_role);
  meta.table_name = meta_fields::text(data, K::table_name);
  meta.s_key = meta_fields::text(data, K::s_key);
  meta.element_index = optional_integer(data, K::element_index);
  meta.element_key = optional_text(data, K::element_key);
  meta.dname = meta_fields::text(data, K::dname);
  meta.current_scheme = optional_text(data, K::current_scheme);
  meta.scheme_info = meta_fields::text(data, K::scheme_info);
  meta.description_actions = optional_text(data, K::description_actions);
  return meta;
}

// The ids are part of the result, so the caller must not add them again as for the other records.
RowMapping SRSChangeMeta::to_mapping() const {
  using K = KeyTableSRSChangesDB;
  RowMapping out;
  put(out, K::rm_id, rm_id);
  put(out, K::comb_id, comb_id);
  put(out, K::action_id, action_id);
  put(out, K::element_role, element_role);
  put(out, K::table_name, table_name);
  put(out, K::s_key, s_key);
  put(out, K::dname, dname);
  put(out, K::scheme_info, scheme_info);
  put_optional(out, K::element_index, element_index);
  put_optional(out, K::element_key, element_key);
  put_optional(out, K::current_scheme, current_scheme);
  put_optional(out, K::description_actions, description_actions);
  return out;
}

// No list and an empty list stay apart: the first gives none, the second "[]", which decode_list
// turns back into an empty list.
std::optional<std::string> SRSChangeMeta::encode_list(const std::optional<std::vector<std::string>>& items) {
  if (!items) return std::nullopt;
  std::string out = "[";
  for (std::size_t i = 0; i < items->size(); ++i) {
    // The array is joined by hand because a compact dump() of a whole array puts a bare comma
    // between items, with no space.
    if (i) out += ", ";
    out += nlohmann::json((*items)[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return out + "]";
}

std::optional<std::vector<std::string>> SRSChangeMeta::decode_list(const std::optional<std::string>& json) {
  if (!json || json->empty()) return std::nullopt;
  // The last argument turns parse exceptions off: malformed text comes back as a discarded value,
  // which the next line tests for.
  const auto parsed = nlohmann::json::parse(*json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<std::string> items;
  // Items that are not texts are kept as their JSON form: ["a", 3, null] gives "a", "3" and
  // "null".
  for (const auto& item : parsed) items.push_back(item.is_string() ? item.get<std::string>() : item.dump());
  return items;
}

// The part printed as key is s_key, the short key, and not element_key.
std::string SRSChangeMeta::to_string() const {
  return fmt::format("SRSChangeMeta(rm_id={}, comb_id={}, action_id={}, role={}, key={})", rm_id, comb_id, action_id,
                     element_role, s_key);
}

}  // namespace velto
