#pragma once
// Element store of one table (node, vetv, Generator): for each element its initial state, display
// name, row, short key and disconnection schemes, read once from the initial model so that the
// contingency run never asks the package again.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/rastr/short_key.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/root_base_data_rm.h"

namespace velto::rastr {

// The display name of the violation kind of a regime that was not modelled, under the key -1.
inline constexpr std::string_view NAME_NOT_MODELED = "Режим не моделируется";

class BaseDataRM : public RootBaseDataRM {
 public:
  BaseDataRM(std::string name, RastrModel& rm, BaseManagerDataRM& manager);

  // The element key: ny, Num, or (ip, iq, np).
  using Key = DigitsKey;

  std::map<Key, int> sta;                  // initial state (0 on, 1 off, 2 and 3 off at one end)
  std::map<Key, std::string> name_by_key;  // display name; -1 holds NAME_NOT_MODELED
  std::map<Key, long> key_i;               // row index in the table
  std::map<std::string, long> skey_i;      // short key text to row index
  std::vector<Key> i_key;                  // row index to element key
  // Scheme field ("repair_scheme", "disable_scheme", "double_repair_scheme", "automation") to the
  // element's short key text to its scheme items. "automation" is not filled here.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> scheme;

  // The scheme items of an element in one scheme kind; the key may be written in any short-key
  // form of the element ("15.20", "15,20,0"). Nothing when it has none.
  const std::vector<std::string>* scheme_of(std::string_view scheme_field, const Value& element_key) const;
  // The display name of the element at a row of the model table, found by the row while `key` (a
  // short key text or a node-like number) is the key read there, else by the key. Nothing when unknown.
  std::optional<std::string_view> name_at(std::size_t row, const Value& key) const;

 protected:
  // Empties the maps before a new reading.
  void clear();
  // Files one element read from row `index`.
  void add_element(const Key& key, long index, int state, std::string display_name);
  // Files the three scheme texts of an element: blanks removed, everything from the first "#"
  // dropped, the comma-separated items that remain.
  void add_scheme(const Key& key, const std::string& repair, const std::string& disable,
                  const std::string& double_repair);

 private:
  // By row of the reading: the short key text and the name filed under the key. The names lie back to
  // back in one text: a violation table names thousands of found rows at a time, and names scattered
  // over the key map cost a cache miss each. A row whose key a later row files again is named by the
  // key, so that it reads the name filed last, as the key map holds it.
  struct NameSpan {
    std::uint32_t begin = 0, size = 0;
    bool by_row = false;
  };
  std::vector<std::string> short_key_by_row_;
  std::vector<NameSpan> name_by_row_;
  std::string names_by_row_;
};

}  // namespace velto::rastr
