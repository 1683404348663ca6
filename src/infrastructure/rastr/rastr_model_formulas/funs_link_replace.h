#pragma once
// Links in formulas and conditions: pieces of a text that hold a colon ("15,16,2: r", "ny=1: vras",
// "1: index", "years: 2026...2029") or are the word "rgm". Replacement works out each value on the
// model and puts its text in place of the link; the model's regime is calculated once, before the
// first link that is not a file-name link, so that every model value comes from the same regime.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum/enum.h"
#include "core/value/value.h"

namespace velto::rastr {

class RastrModel;

// The operator tokens at which a text is cut into pieces, in the order tried at each position.
inline constexpr std::array<std::string_view, 18> ALL_OPERATOR{"*",  "^", "+",   "(", ")", "|",  "/",  "-",  "==",
                                                               "!=", "&", "not", ">", "<", "<=", "=<", ">=", "=>"};

// The link kinds with their display texts.
VELTO_ENUM(NameFun,
           (NAME_RM, "Имя РМ"),
           (TABLE_RM, "Таблица РМ"),
           (RM_RGM, "Сходимость расчета режима РМ"));

// The trimmed non-empty pieces of the text cut at every operator token.
std::vector<std::string> cut_at_operators(std::string_view text);
// The links of a text in order of appearance: the pieces that hold ":" or are exactly "rgm".
std::vector<std::string> gen_formula_i(std::string_view text);
// The kind of a link: a file-name link holds "years", "season", "max_min" or "tags"; else a link
// holding "rgm" is a convergence link; else a model value.
NameFun link_kind(std::string_view link);

// The text with every link replaced by its value's text (longest link first).
std::string replace_links(RastrModel& model, std::string_view text);

// The file-name test of "part: value". An empty value is an error naming the link: a condition on
// nothing must not pass every model.
bool get_bool_by_name_rm(RastrModel& model, std::string_view link);
// The model value of "short key: field", or the row position of "short key: index" (-1 when none).
Value get_val_by_short_key(RastrModel& model, std::string_view link);
// The convergence of the regime calculated during the current replacement.
inline bool get_rgm(bool result) { return result; }

// The text a value takes in a formula: True/False, the digits of a whole number, the shortest
// round-trip text of a fractional one, a text unchanged ("0" for an empty one).
std::string link_value_text(const Value& value);

}  // namespace velto::rastr
