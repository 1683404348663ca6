/*
 * Builds column definitions by chaining: a factory function fixes the type and its starting
 * layout, setters then override single fields and hand back the same object, and the result
 * converts implicitly to a ColumnDef wherever a list of definitions is expected.
 */
#pragma once
// Short notation for the schema catalogue: one call per column with its title and meaning.

#include <string>

#include "engine/store/column_def.h"

namespace velto::engine::schema {

class Col {
 public:
  Col(std::string name, ColumnType type, std::string title, std::string description) {
    def_.name = std::move(name);
    def_.type = type;
    def_.title = std::move(title);
    def_.description = std::move(description);
    // The type sets only the starting layout, which width() and prec() replace later in the chain.
    // A real column starts at width 8 and precision 2; integers and colours both take the default
    // branch with width 6.
    switch (type) {
      case ColumnType::Real: def_.width = 8; def_.precision = 2; break;
      case ColumnType::Text: def_.width = 20; break;
      case ColumnType::Switch: def_.width = 3; break;
      default: def_.width = 6; break;
    }
  }
  // Each setter edits this object in place, so when one is called twice in a chain the last value
  // stands.
  Col& ref(std::string target) { def_.ref = std::move(target); return *this; }
  Col& prec(int digits) { def_.precision = digits; return *this; }
  Col& width(int chars) { def_.width = chars; return *this; }
  Col& formula(std::string text) { def_.formula = std::move(text); return *this; }
  Col& byDefault(Value v) { def_.default_value = std::move(v); return *this; }
  // Returns a copy, so the builder can still be changed or converted again afterwards.
  operator ColumnDef() const { return def_; }  // NOLINT: the catalogue lists Col values as definitions

 private:
  ColumnDef def_;
};

inline Col integer(std::string n, std::string t, std::string d = {}) { return {std::move(n), ColumnType::Int, std::move(t), std::move(d)}; }
inline Col real(std::string n, std::string t, std::string d = {}) { return {std::move(n), ColumnType::Real, std::move(t), std::move(d)}; }
inline Col text(std::string n, std::string t, std::string d = {}) { return {std::move(n), ColumnType::Text, std::move(t), std::move(d)}; }
inline Col flag(std::string n, std::string t, std::string d = {}) { return {std::move(n), ColumnType::Switch, std::move(t), std::move(d)}; }
inline Col colour(std::string n, std::string t, std::string d = {}) { return {std::move(n), ColumnType::Color, std::move(t), std::move(d)}; }

inline constexpr const char* kNodeRef = "node.ny";

}  // namespace velto::engine::schema
