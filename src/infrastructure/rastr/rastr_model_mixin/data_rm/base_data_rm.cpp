/*
 * Holds the state, name, row index and schemes of one kind of element, reachable by key and, for
 * names, by table row. clear() brings the containers to their starting state, add_element() and
 * add_scheme() fill them, and name_at() and scheme_of() read them. Names are stored twice, in a
 * map by key and in one joined text addressed by row, and add_element() keeps the two in step.
 */
#include "infrastructure/rastr/rastr_model_mixin/data_rm/base_data_rm.h"

#include "core/text/strings.h"
#include "vocabulary/constants/calc_constants.h"
#include "vocabulary/constants/calc_fields.h"

namespace velto::rastr {
namespace {

// Splits a comma list and drops everything from the first "#": "a, b,,c # note" gives a, b and c.
// Without a "#" the whole text is used.
std::vector<std::string> scheme_items(const std::string& text) {
  std::string cleaned = text::remove_whitespace(text);
  cleaned = cleaned.substr(0, cleaned.find('#'));
  std::vector<std::string> items;
  for (std::string& item : text::split(cleaned, ","))
    if (!item.empty()) items.push_back(std::move(item));
  return items;
}

}  // namespace

BaseDataRM::BaseDataRM(std::string name, RastrModel& rm, BaseManagerDataRM& manager)
    : RootBaseDataRM(std::move(name), rm, manager) {
  clear();
}

void BaseDataRM::clear() {
  sta.clear();
  // Key -1 is seeded with the placeholder name, so looking it up gives a name even before any
  // element is added.
  name_by_key = {{Key{std::int64_t{-1}}, std::string(NAME_NOT_MODELED)}};
  key_i.clear();
  skey_i.clear();
  i_key.clear();
  short_key_by_row_.clear();
  name_by_row_.clear();
  names_by_row_.clear();
  scheme.clear();
  // Indexing creates an empty entry for each scheme field, so every kind is present even when no
  // element has a scheme of it.
  for (std::string_view field : enum_values<FieldsScheme>()) scheme[std::string(field)];
  scheme[std::string(CALC_FIELD_AUTOMATION)];
}

void BaseDataRM::add_element(const Key& key, long index, int state, std::string display_name) {
  sta[key] = state;
  // If the key was filed before, its old row must stop answering with the old name, and name_at()
  // then falls back to the map. This has to precede the update of key_i below, which overwrites
  // the old row.
  if (const auto filed = key_i.find(key); filed != key_i.end() && filed->second >= 0 &&
                                          static_cast<std::size_t>(filed->second) < name_by_row_.size())
    name_by_row_[static_cast<std::size_t>(filed->second)].by_row = false;
  // The span is taken before the name is appended and moved away, since both its start and its
  // length would be wrong afterwards.
  const NameSpan span{static_cast<std::uint32_t>(names_by_row_.size()), static_cast<std::uint32_t>(display_name.size()),
                      true};
  names_by_row_ += display_name;
  name_by_key[key] = std::move(display_name);
  key_i[key] = index;
  std::string short_key = digits_to_short_key(key);
  skey_i[short_key] = index;
  i_key.push_back(key);
  // An element with a negative index has no table row and can be found by key only.
  if (index < 0) return;
  const auto row = static_cast<std::size_t>(index);
  if (row >= short_key_by_row_.size()) {
    short_key_by_row_.resize(row + 1);
    name_by_row_.resize(row + 1);
  }
  short_key_by_row_[row] = std::move(short_key);
  name_by_row_[row] = span;
}

// Tries the row first and accepts it only if the key filed there equals the one asked for, so a
// shifted row cannot give another element's name. Otherwise the map is searched by key. The view
// points into this object's own storage and must not be kept across add_element() or clear().
std::optional<std::string_view> BaseDataRM::name_at(std::size_t row, const Value& key) const {
  if (row < name_by_row_.size() && name_by_row_[row].by_row) {
    const std::string& short_key = short_key_by_row_[row];
    const auto* text = std::get_if<std::string>(&key);
    const auto* number = std::get_if<std::int64_t>(&key);
    if (text ? *text == short_key : number && std::to_string(*number) == short_key)
      return std::string_view(names_by_row_).substr(name_by_row_[row].begin, name_by_row_[row].size);
  }
  const auto found = name_by_key.find(to_digits(key));
  if (found == name_by_key.end()) return std::nullopt;
  return std::string_view(found->second);
}

void BaseDataRM::add_scheme(const Key& key, const std::string& repair, const std::string& disable,
                            const std::string& double_repair) {
  const std::pair<FieldsScheme, const std::string*> texts[] = {{FieldsScheme::REPAIR_SCHEME, &repair},
                                                               {FieldsScheme::DISABLE_SCHEME, &disable},
                                                               {FieldsScheme::DOUBLE_REPAIR_SCHEME, &double_repair}};
  for (const auto& [field, text] : texts) {
    auto items = scheme_items(*text);
    // An empty list is not stored, so scheme_of() answers null for it, and a scheme recorded
    // earlier for the same key stays in place.
    if (!items.empty()) scheme[std::string(enum_value(field))][digits_to_short_key(key)] = std::move(items);
  }
}

const std::vector<std::string>* BaseDataRM::scheme_of(std::string_view scheme_field, const Value& element_key) const {
  const auto kind = scheme.find(std::string(scheme_field));
  if (kind == scheme.end()) return nullptr;
  // The key goes through the same short form that add_scheme() files under; a change to one side
  // alone would make the lookups miss.
  const auto entry = kind->second.find(digits_to_short_key(to_digits(normalize_key_separator(element_key))));
  return entry == kind->second.end() ? nullptr : &entry->second;
}

}  // namespace velto::rastr
