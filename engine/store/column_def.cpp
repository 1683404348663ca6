/*
 * Maps column types to storages and gives access to a column definition by property code.
 * column_prop reads a property as a Value, and set_column_prop converts a Value to the field's own
 * type before storing it. Codes or values that do not fit raise RastrEngineError. parse_column_ref
 * works on the reference text alone and does not check that the table or column exists.
 */
#include "engine/store/column_def.h"

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"

namespace velto::engine {
namespace {

std::string text_of(const Value& v) { return velto::as_text(v); }

// A failed conversion is rethrown as an engine error naming the property code and the value; the
// caller's field is then not yet assigned.
int int_of(const Value& v, ColumnProp code) {
  try {
    return static_cast<int>(velto::as_int(v));
  } catch (const std::exception&) {
    throw RastrEngineError(fmt::format("Свойство {} столбца должно быть числом, получено «{}»",
                                       static_cast<int>(code), velto::as_text(v)));
  }
}

// Checks the half-open range [from, to); an empty one is no identifier. Bytes from 0x80 up pass,
// so names in non-Latin letters are accepted, and a digit may come first.
bool is_identifier(const std::string& s, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i) {
    // Plain char may be signed, and then the comparison with 0x80 could never hold.
    const auto c = static_cast<unsigned char>(s[i]);
    if (!(c == '_' || c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  }
  return true;
}

}  // namespace

Storage storage_of(ColumnType type) {
  switch (type) {
    case ColumnType::Real:
      return Storage::Real;
    case ColumnType::Text:
      return Storage::Text;
    // Every type other than Real and Text is kept as integers, so a type added to the enumeration
    // lands here unless it gets its own case.
    default:
      return Storage::Int;
  }
}

ColumnType column_type_from_code(std::int64_t code) {
  // The range is checked before the cast, so a code outside 0 to 6 never becomes a ColumnType.
  if (code < 0 || code > 6) throw RastrEngineError(fmt::format("Недопустимый код типа столбца: {}", code));
  return static_cast<ColumnType>(code);
}

Value column_prop(const ColumnDef& def, ColumnProp code) {
  switch (code) {
    case ColumnProp::Name: return def.name;
    case ColumnProp::Type: return std::int64_t{static_cast<int>(def.type)};
    case ColumnProp::Width: return std::int64_t{def.width};
    case ColumnProp::Precision: return std::int64_t{def.precision};
    case ColumnProp::Title: return def.title;
    case ColumnProp::Formula: return def.formula;
    case ColumnProp::Afor: return def.afor;
    case ColumnProp::Xrm: return def.xrm;
    case ColumnProp::NameRef: return def.ref;
    case ColumnProp::Description: return def.description;
    case ColumnProp::Min: return def.min;
    case ColumnProp::Max: return def.max;
    case ColumnProp::Scale: return def.scale;
    case ColumnProp::P13: return def.p13;
    case ColumnProp::P14: return def.p14;
  }
  // Reached when the code matches no case, as when a number outside the enumeration was cast to
  // ColumnProp.
  throw RastrEngineError(fmt::format("Недопустимый код свойства столбца: {}", static_cast<int>(code)));
}

void set_column_prop(ColumnDef& def, ColumnProp code, const Value& value) {
  switch (code) {
    case ColumnProp::Width: def.width = int_of(value, code); return;
    case ColumnProp::Precision: def.precision = int_of(value, code); return;
    case ColumnProp::Title: def.title = text_of(value); return;
    case ColumnProp::Formula: def.formula = text_of(value); return;
    case ColumnProp::Afor: def.afor = value; return;
    case ColumnProp::Xrm: def.xrm = value; return;
    case ColumnProp::NameRef: def.ref = text_of(value); return;
    case ColumnProp::Description: def.description = text_of(value); return;
    case ColumnProp::Min: def.min = value; return;
    case ColumnProp::Max: def.max = value; return;
    case ColumnProp::Scale: def.scale = value; return;
    case ColumnProp::P13: def.p13 = value; return;
    case ColumnProp::P14: def.p14 = value; return;
    // Name and type leave the switch for the throw below, so they are refused just like an unknown
    // code.
    case ColumnProp::Name:
    case ColumnProp::Type:
      break;
  }
  throw RastrEngineError(fmt::format("Недопустимый код свойства столбца: {}", static_cast<int>(code)));
}

// Takes exactly one dot with an identifier on each side: "node.ny" gives table "node" and column
// "ny", while "a.b.c", ".ny" and an empty text are refused. `out` is written only on success.
bool parse_column_ref(const std::string& text, ColumnRef& out) {
  const auto dot = text.find('.');
  if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos) return false;
  if (!is_identifier(text, 0, dot) || !is_identifier(text, dot + 1, text.size())) return false;
  out.table = text.substr(0, dot);
  out.column = text.substr(dot + 1);
  return true;
}

}  // namespace velto::engine
