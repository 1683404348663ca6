#pragma once
// What the work database reads of a disconnection combination of the contingency engine: its
// commutator, the map from element role to element, and a few fields of each element. The
// engine's combination classes implement these interfaces.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/constants/calc_fields.h"

namespace velto {

// One element of a combination. An element given by its name rather than marked in the model
// has no index and no key; its table and short key may be missing too.
class IElementCombination {
 public:
  virtual ~IElementCombination() = default;
  virtual std::optional<std::string> table() const = 0;   // RastrWin3 table name
  virtual std::optional<std::string> s_key() const = 0;   // short key text
  virtual std::optional<std::int64_t> index() const = 0;  // row index in the table
  virtual std::optional<std::string> key() const = 0;     // selection key text
  virtual std::string dname() const = 0;                  // element name, empty by default
  virtual std::optional<std::vector<std::string>> current_scheme() const = 0;
  virtual std::string scheme_info() const = 0;  // empty by default
  virtual std::optional<std::vector<std::string>> description_actions() const = 0;
};

// One (role, element) pair of a commutator; the element belongs to the combination.
struct CombinationElement {
  KeyNameElementComb role;
  const IElementCombination& element;
};

class IManagerCommutator {
 public:
  virtual ~IManagerCommutator() = default;
  // The pairs in the order the elements were put into the map; none for a combination without
  // elements.
  virtual std::vector<CombinationElement> gen_elements() const = 0;
};

class IManagerCombination {
 public:
  virtual ~IManagerCombination() = default;
  virtual const IManagerCommutator& commutator() const = 0;
};

}  // namespace velto
