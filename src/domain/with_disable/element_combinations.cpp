/*
 * Holds what a combination knows about one element: its key, display name and extra schemes. An
 * element comes either from a row of fields or from a short key in text, and both end in the same
 * base members. set_dname then looks up the name in the model, and init_current_scheme picks the
 * scheme for the element's role, which must be set before that call.
 */
#include "domain/with_disable/element_combinations.h"

#include "core/error/error.h"
#include "core/text/strings.h"
#include "domain/with_disable/contingency_model.h"
#include "infrastructure/rastr/short_key.h"

namespace velto::contingency {

SchemeList scheme_from_text(std::string_view text) {
  // Empty text means "no scheme" rather than a list with one empty item; "12,15" gives two items.
  if (text.empty()) return std::nullopt;
  return text::split(text, ",");
}

namespace {

bool has_name_store(std::string_view table) { return table == "node" || table == "vetv" || table == "Generator"; }

}  // namespace

void BaseElementCombinations::set_dname(const ContingencyModel& model) {
  // Every early return leaves dname_ as it was, so a name set earlier survives when the element
  // cannot be looked up.
  if (!table_ || !s_key_ || !has_name_store(*table_)) return;
  if (!model.rm().tb || model.rm().tb->find(*table_) < 0) return;
  rastr::DigitsKey digits;
  try {
    // A key that does not convert to digits is not an error here, only an element without a stored
    // name.
    digits = rastr::to_digits(Value{*s_key_});
  } catch (const Error&) {
    return;
  }
  const auto& names = model.stores().dt.store(*table_).name_by_key;
  if (const auto found = names.find(digits); found != names.end()) dname_ = found->second;
}

std::string BaseElementCombinations::dname_with_scheme() const {
  return scheme_info_.empty() ? dname_ : dname_ + " (" + scheme_info_ + ")";
}

void BaseElementCombinations::init_current_scheme() {
  if (not_action()) return;
  // A missing role cannot be defaulted, because it decides which scheme list applies.
  if (!key_name_element_comb) throw AssertionError("key_name_element_comb is None. " + to_string());
  if (*key_name_element_comb == KeyNameElementComb::DISABLE)
    current_scheme_ = disable_scheme;
  else
    current_scheme_ = double_repair_scheme_work ? double_repair_scheme_work : repair_scheme;
}

ElementCombinations::ElementCombinations(Fields fields)
    : uhom(fields.uhom), node_repair_consider(fields.repair_consider) {
  table_ = std::move(fields.table);
  s_key_ = std::move(fields.s_key);
  key_ = std::move(fields.key);
  index_ = fields.index;
  disable_scheme = std::move(fields.disable_scheme);
  repair_scheme = std::move(fields.repair_scheme);
  double_repair_scheme = std::move(fields.double_repair_scheme);
}

std::string ElementCombinations::to_string() const { return table_.value_or("") + ": " + s_key_.value_or(""); }

// Text that is not recognised as a short key becomes the display name itself. table_ is then not
// assigned here, and s_key_ keeps the original text in both cases.
ElementCombinationsFromNameRM::ElementCombinationsFromNameRM(KeyNameElementComb role, std::string text)
    : tag_role_(role), text_(std::move(text)) {
  key_name_element_comb = role;
  try {
    const rastr::KeySelection key = rastr::recognize_short_key(std::string_view(text_));
    table_ = key.table;
    selection_ = key.selection;
  } catch (const Error&) {
    dname_ = text_;
  }
  s_key_ = text_;
}

}  // namespace velto::contingency
