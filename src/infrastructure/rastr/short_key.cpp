/*
 * Turns short key texts into a table name plus a row selection, and assignment lists into field
 * and formula pairs. recognize_short_key strips blanks, asks the formats of a shared registry in
 * order whether the text fits, and lets the first that does build the KeySelection, so recognise
 * may rely on what its own fits has accepted. The unpack functions split lists and hand the
 * results to a callback one by one. The *_value forms check the kind of a cell value and pass
 * texts on to the text forms. to_digits and digits_to_short_key convert between key texts and
 * numbers without the registry.
 */
#include "infrastructure/rastr/short_key.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "infrastructure/rastr/rastr_vocabulary.h"

namespace velto::rastr {
namespace {

// An empty text is refused explicitly, because all_of would be true for it.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool latin_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool latin_or_digit(char c) { return latin_letter(c) || (c >= '0' && c <= '9'); }


std::string value_kind(const Value& value) {
  if (is_empty(value)) return "NoneType";
  if (is_bool(value)) return "bool";
  if (is_int(value)) return "int";
  if (is_double(value)) return "float";
  return "str";
}

std::string value_text(const Value& value) { return is_empty(value) ? "None" : as_text(value); }

std::string supported_identifiers() {
  std::vector<std::string> names;
  for (const KeyTable& entry : KEY_TABLES) names.emplace_back(entry.identifier);
  // The order is by character code, capitals first: "Num, g, na, nga, no, npa, ns, ny".
  std::sort(names.begin(), names.end());
  return text::join(names, ", ");
}

// Built on first use, so a format registered while other static objects are still being set up
// finds the three built-in ones already in front of it. The vector has no lock: register formats
// before other threads read keys.
std::vector<ShortFormatEntry>& short_formats() {
  static std::vector<ShortFormatEntry> formats{short_format_entry<ShortFormat>(),
                                                short_format_entry<SuperShortFormat>(),
                                                short_format_entry<CommonNewFormat>()};
  return formats;
}

// The error quotes the whole key rather than the piece that failed, so the user sees what was
// typed.
std::int64_t whole_part(const std::string& piece, std::string_view key) {
  if (const auto number = text::try_parse_int(piece)) return *number;
  throw ValueError("Ошибка входных параметров " + std::string(key));
}

}  // namespace

void BaseShortKey::error() const { throw TypeError("Ошибка формата " + key_); }

bool ShortFormat::fits(std::string_view key) {
  // Letters of any script fit, so an identifier typed in Cyrillic gets as far as recognise and is
  // answered with the list of known identifiers instead of the general format error. The number
  // takes no sign: "ny=-5" does not fit.
  static const text::Regex pattern(R"(\p{L}+=[0-9]+)");
  return pattern.full_match(key);
}

KeySelection ShortFormat::recognise() const {
  const auto eq = key().find('=');
  const std::string identifier = key().substr(0, eq);
  for (const KeyTable& entry : KEY_TABLES) {
    if (entry.identifier != identifier) continue;
    const auto field = table_key(entry.table);
    // The field is the table's own key where table_key knows one, so "g=5" and "Num=5" select by
    // the same Generator field; the identifier stands in otherwise. The tail copied from eq on
    // still includes the "=".
    return {std::string(entry.table), std::string(field.value_or(entry.identifier)) + key().substr(eq)};
  }
  throw TypeError("Неизвестный идентификатор короткого ключа '" + identifier + "' в '" + key() +
                  "'. Допустимые идентификаторы: " + supported_identifiers() +
                  ". Если нужен фильтр по полю таблицы, используйте формат 'table.field=value' (например, "
                  "'vetv.sel=1').");
}

// Separators are dropped before the test, so "15,,20" fits here and is turned down later by
// recognise, while "," alone leaves no digits and does not fit.
bool SuperShortFormat::fits(std::string_view key) {
  std::string digits;
  for (char c : key)
    if (c != ',' && c != '.') digits += c;
  return all_digits(digits);
}

KeySelection SuperShortFormat::recognise() const {
  const std::string key_text = text::replace(key(), ".", ",");
  if (key_text.find(',') == std::string::npos) return {"node", "ny=" + key_text};
  const auto parts = text::split(key_text, ",");
  // An empty part ("15,,20") would leave a field without a value in the selection.
  if ((parts.size() != 2 && parts.size() != 3) || std::any_of(parts.begin(), parts.end(), [](const auto& p) {
        return p.empty();
      }))
    error();
  // "15.20" becomes "ip=15&iq=20&np=0" and "15,20,1" becomes "ip=15&iq=20&np=1".
  const std::string np = parts.size() == 3 ? parts[2] : "0";
  return {"vetv", "ip=" + parts[0] + "&iq=" + parts[1] + "&np=" + np};
}

bool CommonNewFormat::fits(std::string_view key) {
  // A key with a point is decided here for good: it needs text on both sides and no second point,
  // so "node.na=11" fits, while "node." and "node.pn=1.5" do not.
  if (const auto dot = key.find('.'); dot != std::string_view::npos) {
    const std::string_view after = key.substr(dot + 1);
    return dot > 0 && !after.empty() && after.find('.') == std::string_view::npos;
  }
  if (key.empty() || key.find('=') != std::string_view::npos || key.find(',') != std::string_view::npos) return false;
  if (all_digits(key) || !latin_letter(key.front())) return false;
  return std::all_of(key.begin(), key.end(), latin_or_digit);
}

KeySelection CommonNewFormat::recognise() const {
  const auto dot = key().find('.');
  // A bare table name gives an empty selection, which stands for the whole table.
  if (dot == std::string::npos) return {key(), ""};
  return {key().substr(0, dot), key().substr(dot + 1)};
}

void register_short_format(ShortFormatEntry entry) { short_formats().push_back(entry); }

KeySelection recognize_short_key(std::string_view key) {
  const std::string cleaned = text::remove_whitespace(key);
  // The first fit wins, so order matters: "15.20" would also fit CommonNewFormat, as table "15",
  // if SuperShortFormat were not asked before it.
  for (const ShortFormatEntry& format : short_formats())
    if (format.fits(cleaned)) return format.make(cleaned)->recognise();
  throw TypeError("Ошибка формата ключа '" + cleaned +
                  "'. Допустимые варианты: 'ny=11', 'g=5', 'Num=7', '15', '15,20[,np]', 'table.field=value' "
                  "или 'table'.");
}

KeySelection recognize_short_key_value(const Value& key) {
  if (is_text(key)) return recognize_short_key(std::string_view(std::get<std::string>(key)));
  if (is_int(key)) return recognize_short_key(std::to_string(std::get<std::int64_t>(key)));
  // 15.9 is read as node 15; NaN and infinity have no whole part and go on to the TypeError.
  if (is_double(key) && std::isfinite(std::get<double>(key)))
    return recognize_short_key(std::to_string(static_cast<std::int64_t>(std::trunc(std::get<double>(key)))));
  throw TypeError("Неверный тип данных " + value_text(key) + ": " + value_kind(key));
}

// Keys are read and visited in turn, so a bad key throws after visit has already run for those
// before it. A list such as ";" holds no key but is not empty: it visits nothing and raises no
// error.
void unpack_keys(std::string_view keys, const std::function<void(const KeySelection&)>& visit) {
  const std::string cleaned = text::remove_whitespace(keys);
  if (cleaned.empty()) throw ValueError("Строка с ключами пуста");
  for (const std::string& piece : text::split(cleaned, ";")) {
    // The comment runs to the next ";", so "15#main;16" gives 15 and 16, and a piece starting with
    // "#" is passed over.
    const std::string key = piece.substr(0, piece.find('#'));
    if (key.empty()) continue;
    visit(recognize_short_key(std::string_view(key)));
  }
}

void unpack_keys_value(const Value& keys, const std::function<void(const KeySelection&)>& visit) {
  if (!is_text(keys)) throw TypeError("Переменная keys должна иметь строковый тип данных.");
  unpack_keys(std::string_view(std::get<std::string>(keys)), visit);
}

void unpack_values(std::string_view values,
                   const std::function<void(const std::string& field, const std::string& formula)>& visit) {
  const std::string single_blanks = text::replace(values, "  ", " ");
  // The view points into single_blanks, which must therefore stay a named variable for as long as
  // the pieces are read.
  const std::string_view trimmed = text::strip(single_blanks);
  if (trimmed.empty())
    throw ValueError(
        "Правая часть после двоеточия пуста: не указано ни одного назначения поля. Ожидается список пар "
        "«имя_поля=значение», разделённых «;», например: pn=10.5; qn=5 или pmin=; pmax=");
  for (const std::string& raw_piece : text::split(trimmed, ";")) {
    const std::string piece(text::strip(raw_piece));
    if (piece.empty()) continue;
    // The first "=" divides the piece, so "a=b=c" gives field "a" and formula "b=c". Blanks are
    // removed throughout the field but just trimmed from the ends of the formula.
    const auto eq = piece.find('=');
    if (eq == std::string::npos)
      throw ValueError("Фрагмент назначения поля «" + piece +
                       "» не распознан: нет знака «=». Ожидается формат «имя_поля=значение» для каждого "
                       "фрагмента, несколько пар разделяются «;», например: pn=10.5; qn=5");
    const std::string field = text::remove_whitespace(std::string_view(piece).substr(0, eq));
    if (field.empty())
      throw ValueError("Фрагмент «" + piece +
                       "» не распознан: перед «=» должно быть имя поля таблицы. Пример: pn=10.5; qn=5");
    visit(field, std::string(text::strip(std::string_view(piece).substr(eq + 1))));
  }
}

void unpack_values_value(const Value& values,
                         const std::function<void(const std::string& field, const std::string& formula)>& visit) {
  if (!is_text(values)) throw TypeError("Строка назначений полей должна быть типа str.");
  unpack_values(std::string_view(std::get<std::string>(values)), visit);
}

// Meant for number keys: "15.20.1" becomes "15,20,1", but "node.na=11" would become "node,na=11",
// which no built-in format accepts.
std::string normalize_key_separator(std::string_view key) { return text::replace(key, ".", ","); }

Value normalize_key_separator_value(const Value& key) {
  if (!is_text(key)) return key;
  return Value{normalize_key_separator(std::string_view(std::get<std::string>(key)))};
}

// Splits at commas alone, so "15.20" is a single part and raises the ValueError unless
// normalize_key_separator has run first. A missing third part reads as np 0.
BranchKey vetv_to_tuple(std::string_view key) {
  const auto parts = text::split(key, ",");
  if (parts.size() != 2 && parts.size() != 3) throw ValueError("Ошибка входных параметров " + std::string(key));
  const std::int64_t np = parts.size() == 3 ? whole_part(parts[2], key) : 0;
  return {whole_part(parts[0], key), whole_part(parts[1], key), np};
}

BranchKey vetv_to_tuple_value(const Value& key) {
  if (!is_text(key)) throw TypeError("Неверный тип данных");
  return vetv_to_tuple(std::string_view(std::get<std::string>(key)));
}

// The identifier before "=" is neither checked nor kept: "ny=15" and "g=15" both give 15. Blanks
// are not removed, and a fractional number is a TypeError here, whereas recognize_short_key_value
// cuts it to its whole part.
DigitsKey to_digits(const Value& key) {
  if (is_int(key)) return std::get<std::int64_t>(key);
  if (is_text(key)) {
    const std::string& text_key = std::get<std::string>(key);
    if (all_digits(text_key)) return text::parse_int(text_key);
    // The comma is tested before "=", so "ny=15,20" is read as a branch and fails on its first
    // part.
    if (text_key.find(',') != std::string::npos) return vetv_to_tuple(std::string_view(text_key));
    if (const auto eq = text_key.find('='); eq != std::string::npos) {
      const std::string after = text_key.substr(eq + 1);
      if (const auto number = text::try_parse_int(after)) return *number;
      throw ValueError("Неверный формат. Тип: " + value_kind(key) + ", значение: " + text_key);
    }
  }
  throw TypeError("Неверный формат. Тип: " + value_kind(key) + ", значение: " + value_text(key));
}

std::string digits_to_short_key(const DigitsKey& key) {
  if (const auto* number = std::get_if<std::int64_t>(&key)) return std::to_string(*number);
  const auto& [ip, iq, np] = std::get<BranchKey>(key);
  std::string out = std::to_string(ip) + "," + std::to_string(iq);
  // Leaving out a zero np loses nothing, since vetv_to_tuple reads "15,20" back as (15, 20, 0).
  if (np != 0) out += "," + std::to_string(np);
  return out;
}

// np must be given even when it is 0: {15, 20, 0} gives "15,20", while {15, 20} raises the error
// with "(15, 20)".
std::string digits_to_short_key(const std::vector<std::int64_t>& key) {
  if (key.size() != 3) {
    std::vector<std::string> items;
    for (std::int64_t part : key) items.push_back(std::to_string(part));
    throw ValueError("Ошибка входных параметров (" + text::join(items, ", ") + ")");
  }
  return digits_to_short_key(DigitsKey{BranchKey{key[0], key[1], key[2]}});
}

}  // namespace velto::rastr
