/*
 * Checks the text of the parameter and condition fields and returns a message for the user, or
 * nothing when there is no complaint. validate_params_a and validate_params_b find the command in
 * a table that gives the kind of its parameter, then find that kind in VALIDATOR_FUNCS and run its
 * function. Where the command language has a parser, the check runs it and turns its exception
 * into the message; the other formats are taken apart here. Empty text passes in each validator,
 * since whether a field may stay empty is decided by the row.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/command_validators.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <vector>

#include "core/rastr_expr/selection_validator.h"
#include "core/text/case.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/node_to_bus_order.h"
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"
#include "infrastructure/rastr/short_key.h"

namespace velto::gui {
namespace {

// Cuts at the first line feed, so «a\nb» gives «a»; without one, find returns npos and the whole
// message is kept.
std::string first_line(const std::exception& e) {
  const std::string_view message = e.what();
  return std::string(text::strip(message.substr(0, message.find('\n'))));
}

// Runs a parser of the command language; its failure becomes the first line of its message.
template <class Parse>
CheckResult parser_message(Parse&& parse) {
  // The parser's result leaves through the variables the lambda captures, so it may be used just
  // when no message came back. Exceptions not derived from std::exception pass through.
  try {
    parse();
  } catch (const std::exception& e) {
    return first_line(e);
  }
  return std::nullopt;
}

// There are two ways to fail: the validator may throw, or it may return a check that is false and
// carries its own error text.
CheckResult selection_message(std::string_view selection) {
  rastr_expr::SelectionCheck check;
  if (auto message = parser_message([&] { check = rastr_expr::validate_rastr_selection(selection); })) return message;
  if (check) return std::nullopt;
  return check.error;
}

// The format holds one {} as the place for the quoted part.
std::string quoted_part(std::string_view format, std::string_view part) {
  return text::replace(format, "{}", part);
}

// Null for a kind that is not in the table; run_table then lets the text pass.
const Validator* validator_of(std::string_view kind) {
  for (const ValidatorKind& entry : VALIDATOR_FUNCS)
    if (entry.kind == kind) return &entry.check;
  return nullptr;
}

// Lowers and strips the command itself, so callers may pass it as typed. «Добавить» with «node»
// finds the kind «table» in the first table and runs validate_table_name on «node». A command
// without an entry has no check and passes.
template <std::size_t N>
CheckResult run_table(const std::array<CommandCheck, N>& table, std::string_view command, std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  const std::string name = text::to_lower(text::strip(command));
  for (const CommandCheck& entry : table)
    if (entry.command == name) {
      const Validator* check = validator_of(entry.kind);
      return check != nullptr ? (*check)(text) : std::nullopt;
    }
  return std::nullopt;
}

bool contains_any(std::string_view text, std::string_view chars) {
  return text.find_first_of(chars) != std::string_view::npos;
}

struct CondCheck {
  text::Regex pattern;
  std::string_view message;
};

// The patterns are compiled once, on first use. The first match gives the message, so the order
// counts: «&& a» is reported as a double operator and not as a bad start. The look-behind before
// «not» keeps a name that merely ends in these letters from being taken for the operator.
const std::vector<CondCheck>& COND_CHECKS() {
  static const std::vector<CondCheck> checks{
      {text::Regex(R"([&|]\s*[&|])"), "Двойной логический оператор"},
      {text::Regex(R"(^[&|])"), "Условие не может начинаться с «&» или «|»"},
      {text::Regex(R"([&|]\s*$)"), "Условие не может заканчиваться на «&» или «|»"},
      {text::Regex(R"(\(\s*[&|])"), "Оператор «&» / «|» сразу после открывающей скобки"},
      {text::Regex(R"([&|]\s*\))"), "Оператор «&» / «|» перед закрывающей скобкой"},
      {text::Regex(R"(\(\s*\))"), "Пустые скобки «()»"},
      {text::Regex(R"((?<![\p{L}\p{N}_])not\s*$)"), "Оператор «not» без операнда"},
      {text::Regex(R"((?<![\p{L}\p{N}_])not\s*[&|)])"), "Оператор «not» без операнда"},
  };
  return checks;
}

// A link containing one of these words is tested by validate_condition_references for a key and a
// value alone, not as a selection and a field.
constexpr std::array<std::string_view, 4> FILE_NAME_WORDS{"years", "season", "max_min", "tags"};

}  // namespace

CheckResult validate_selection(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  return selection_message(text);
}

// The short key is first turned into a full selection, and that selection is then checked, so
// either step can supply the message.
CheckResult validate_short_key_single(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  rastr::KeySelection key;
  if (auto message = parser_message([&] { key = rastr::recognize_short_key(text); })) return message;
  return selection_message(key.selection);
}

// The keys are gathered first and checked afterwards, so an error in splitting the list is
// reported before an error inside one selection. The first bad selection ends the check.
CheckResult validate_short_keys(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  std::vector<rastr::KeySelection> keys;
  if (auto message = parser_message(
          [&] { rastr::unpack_keys(text, [&](const rastr::KeySelection& key) { keys.push_back(key); }); }))
    return message;
  // Reached when the text is not empty and yet yields no key.
  if (keys.empty()) return "Не указано ни одной выборки";
  for (const rastr::KeySelection& key : keys)
    if (auto message = selection_message(key.selection)) return message;
  return std::nullopt;
}

// The callback does nothing because the parse itself is the test; the names and values it finds
// are not looked at.
CheckResult validate_field_assignments(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  return parser_message([&] { rastr::unpack_values(text, [](const std::string&, const std::string&) {}); });
}

// Spaces are dropped everywhere before splitting. «node: ny ;» becomes «node:ny;», whose empty
// last piece is skipped, so it passes; «:ny» lacks the table and «node:» lacks the fields.
CheckResult validate_text_params(std::string_view raw) {
  const std::string text = text::remove_whitespace(text::strip(raw));
  if (text.empty()) return std::nullopt;
  for (const std::string& task : text::split(text, ";")) {
    if (task.empty()) continue;
    const std::size_t colon = task.find(':');
    if (colon == std::string::npos)
      return quoted_part("Фрагмент «{}» не распознан: ожидается формат «таблица:поля», несколько пар разделяются «;»",
                         task);
    if (colon == 0) return quoted_part("Фрагмент «{}»: не указано имя таблицы перед «:»", task);
    if (colon + 1 == task.size()) return quoted_part("Фрагмент «{}»: не указаны поля после «:»", task);
  }
  return std::nullopt;
}

// Letter case, spaces, order and repeats do not matter: «N g» becomes «ng» and passes, while «nx»
// is refused.
CheckResult validate_scheme_params(std::string_view raw) {
  const std::string text = text::to_lower(text::remove_whitespace(text::strip(raw)));
  if (text.empty()) return std::nullopt;
  if (text.find_first_not_of("ngv") != std::string::npos)
    return "Допустимы только буквы n, g, v (узлы, генераторы, ветви)";
  return std::nullopt;
}

CheckResult validate_table_name(std::string_view raw) {
  const std::string text = text::remove_whitespace(text::strip(raw));
  if (text.empty()) return std::nullopt;
  // Either character would make the text a list or a pair, so it is refused here with a clearer
  // message before the name is tried as a short key.
  if (contains_any(text, ";:")) return "Ожидается имя одной таблицы";
  return validate_short_key_single(text);
}

// The form of the assignments is checked first, so a syntax error is reported before a missing
// key.
CheckResult validate_breaker_params(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  if (auto message = validate_field_assignments(text)) return message;
  rastr::ParameterDict pairs;
  if (auto message = parser_message([&] { pairs = rastr::parameters_to_dict(text); })) return message;
  if (!rastr::dict_get(pairs, "key")) return "Не указан обязательный параметр key=…";
  return std::nullopt;
}

CheckResult validate_print_params(std::string_view raw) {
  const std::string text = text::remove_whitespace(text::strip(raw));
  if (text.empty()) return std::nullopt;
  std::vector<std::string> sections;
  std::size_t start = 0;
  // Splits at the slashes and keeps empty pieces: «a:b/» gives «a:b» and an empty section. The
  // last piece is stored before the loop ends, so there is at least one section.
  while (true) {
    const std::size_t slash = text.find('/', start);
    sections.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Single empty sections are skipped below, but a text made of nothing but slashes has nothing to
  // print.
  if (std::all_of(sections.begin(), sections.end(), [](const std::string& s) { return s.empty(); }))
    return "Не указаны секции вывода";
  for (const std::string& section : sections) {
    if (section.empty()) continue;
    // The first colon separates keys from fields, and later colons stay in the fields. «1;2:pn»
    // gives the keys «1» and «2» and the field text «pn».
    const std::size_t colon = section.find(':');
    if (colon == std::string::npos) return quoted_part("Секция «{}»: ожидается формат «ключи:поля»", section);
    const std::string keys = section.substr(0, colon);
    const std::string fields = section.substr(colon + 1);
    if (keys.empty()) return quoted_part("Секция «{}»: не указаны ключи", section);
    if (fields.empty()) return quoted_part("Секция «{}»: не указаны поля", section);
    for (const std::string& key : text::split(keys, ";")) {
      if (key.empty()) continue;
      // The key is put in front of the message, because a section can hold several and the user
      // must see which one is meant.
      if (auto message = validate_short_key_single(key)) return "Ключ «" + key + "»: " + *message;
    }
  }
  return std::nullopt;
}

// Cuts at the first colon, so the colon of a drive letter stays in the description:
// «папка:(I:\pop);таблица:node» gives the kind «папка» and the rest from the bracket on.
CheckResult validate_import_params(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return "Ожидается «папка:…» или «файл:…»";
  if (auto message = validate_import_type(text.substr(0, colon))) return message;
  return validate_import_description(text::strip(text.substr(colon + 1)));
}

CheckResult validate_import_type(std::string_view raw) {
  const std::string kind = text::to_lower(text::strip(raw));
  // An empty kind passes here, so a text that starts with the colon goes on to the check of the
  // description.
  if (kind.empty()) return std::nullopt;
  if (kind != "папка" && kind != "файл") return "Ожидается «папка» или «файл»";
  return std::nullopt;
}

// Takes the path from the first opening to the last closing bracket, so brackets inside it are
// allowed. It is cut out before the rest is split, because its own colon or semicolon would be
// read as a separator. «(I:\pop);таблица:node» leaves «;таблица:node», whose empty first piece is
// skipped.
CheckResult validate_import_description(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  // The distance of two demands at least one character between the brackets: «()» stops here, «(
  // )» is caught by the next test.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
    return "Ожидается путь в круглых скобках, например: (I:\\pop);таблица:node";
  const std::string_view stretch = text.substr(open, close - open + 1);
  if (text::strip(stretch.substr(1, stretch.size() - 2)).empty()) return "Путь в скобках не может быть пустым";
  const std::string rest = text::remove_whitespace(text::replace(text, stretch, "", 1));
  for (const std::string& part : text::split(rest, ";")) {
    if (part.empty()) continue;
    const std::size_t colon = part.find(':');
    if (colon == std::string::npos) return quoted_part("Фрагмент «{}» не распознан: ожидается «ключ:значение»", part);
    const std::string key = part.substr(0, colon);
    // It is enough that the key contains a known word, so a longer key built around one passes
    // too.
    const bool known = std::any_of(IMPORT_KEYS.begin(), IMPORT_KEYS.end(),
                                   [&](std::string_view word) { return key.find(word) != std::string::npos; });
    if (!known) return quoted_part("Неизвестный ключ «{}»: таблица, тип, поле или выборка", key);
  }
  return std::nullopt;
}

CheckResult validate_dtn(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  double number = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars does not accept a leading plus, so it is stepped over. A lone «+» leaves an empty
  // range, which from_chars reports as an error.
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, number);
  // The whole text must be used up. from_chars reads a point and ignores the locale, so «-5.5»
  // passes while «5,5» stops at the comma and is refused.
  if (error != std::errc() || end != last) return "Ожидается число (температура °C)";
  return std::nullopt;
}

CheckResult validate_analysis(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  // A lone dash is accepted as it stands and is not read as a key.
  if (text.empty() || text == "-") return std::nullopt;
  return validate_short_keys(text);
}

CheckResult validate_branch_order(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  // The parsed order is dropped; what counts is whether the parser throws.
  return parser_message([&] { rastr::parse_branch_order(text); });
}

CheckResult validate_voltage_fields(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  std::vector<std::string> pieces;
  // Commas and semicolons both separate, and blank pieces are dropped: «umax, umin;» gives «umax»
  // and «umin». The text «;» leaves no piece and gets the message that asks for fields.
  for (const std::string& chunk : text::split(text::replace(text, ",", ";"), ";"))
    if (const std::string_view piece = text::strip(chunk); !piece.empty()) pieces.emplace_back(piece);
  if (pieces.empty()) return "Укажите поля: umax, umin, umin_av, umax_av";
  for (const std::string& piece : pieces)
    if (std::find(ALLOWED_VOLTAGE_FIELDS.begin(), ALLOWED_VOLTAGE_FIELDS.end(), piece) == ALLOWED_VOLTAGE_FIELDS.end()) {
      // A sorted copy gives the message a fixed alphabetical order, whatever the order of the
      // list.
      std::vector<std::string_view> sorted(ALLOWED_VOLTAGE_FIELDS.begin(), ALLOWED_VOLTAGE_FIELDS.end());
      std::sort(sorted.begin(), sorted.end());
      return "Неизвестное поле «" + piece + "»: допустимы " + text::join(sorted, ", ");
    }
  return std::nullopt;
}

CheckResult validate_tag_params(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (text.empty()) return std::nullopt;
  // These characters enclose the parameters and the condition in a command line, so inside a tag
  // they could not be told from the marks of the line.
  if (contains_any(text, "[]{}")) return "Тег не может содержать скобки «[]» или «{}»";
  return std::nullopt;
}

// The names in the first column tie the command tables to the functions; a kind used there without
// an entry here would switch its check off silently.
const std::array<ValidatorKind, 15> VALIDATOR_FUNCS{{
    {"short_keys", &validate_short_keys},
    {"short_key", &validate_short_key_single},
    {"selection", &validate_selection},
    {"assignments", &validate_field_assignments},
    {"text", &validate_text_params},
    {"scheme", &validate_scheme_params},
    {"table", &validate_table_name},
    {"breakers", &validate_breaker_params},
    {"print", &validate_print_params},
    {"import", &validate_import_params},
    {"dtn", &validate_dtn},
    {"analysis", &validate_analysis},
    {"branch_order", &validate_branch_order},
    {"voltage_fields", &validate_voltage_fields},
    {"tag", &validate_tag_params},
}};

// One entry per command for the left field, with the command in lower case because run_table
// lowers what it looks up. The first matching entry is used, so a second one for the same command
// would have no effect.
const std::array<CommandCheck, 27> PARAMS_A_VALIDATORS{{
    {"изменить", "short_keys"},
    {"удалить", "short_keys"},
    {"скрм", "selection"},
    {"проверка напряжений", "selection"},
    {"исправление напряжений", "selection"},
    {"проверка генераторов", "selection"},
    {"исправление генераторов", "selection"},
    {"проверка ветвей", "selection"},
    {"задать допустимые напряжения", "selection"},
    {"дублировать", "short_keys"},
    {"изменить ключ", "short_keys"},
    {"преобразовать узел в шину", "short_keys"},
    {"схн", "short_keys"},
    {"текст", "text"},
    {"проверка схемы", "scheme"},
    {"исправление схемы", "scheme"},
    {"добавить", "table"},
    {"добавить выключатели", "breakers"},
    {"настройки", "assignments"},
    {"сечение", "assignments"},
    {"эквивалент", "assignments"},
    {"print", "print"},
    {"импорт", "import"},
    {"дтн", "dtn"},
    {"анализ", "analysis"},
    {"добавить тег", "tag"},
    {"удалить тег", "tag"},
}};

// Covers the commands that have a right field, the same six as SPLIT_PARAMS_CMDS in the row; a
// command added there needs an entry here to have its right part checked.
const std::array<CommandCheck, 6> PARAMS_B_VALIDATORS{{
    {"изменить", "assignments"},
    {"задать допустимые напряжения", "voltage_fields"},
    {"дублировать", "short_key"},
    {"изменить ключ", "short_key"},
    {"преобразовать узел в шину", "branch_order"},
    {"добавить", "assignments"},
}};

CheckResult validate_params_a(std::string_view command, std::string_view text) {
  return run_table(PARAMS_A_VALIDATORS, command, text);
}

CheckResult validate_params_b(std::string_view command, std::string_view text) {
  return run_table(PARAMS_B_VALIDATORS, command, text);
}

CheckResult validate_condition_syntax(std::string_view raw) {
  std::string_view text = text::strip(raw);
  // One star at the end is the repeat mark and not part of the condition.
  if (!text.empty() && text.back() == '*') text = text::strip(text.substr(0, text.size() - 1));
  if (text.empty()) return std::nullopt;
  int depth = 0;
  // Counting runs before the patterns. A closing bracket that comes too early takes the depth
  // below zero at once, so «)(» is refused although the numbers match; «((a)» ends at depth 1 and
  // reports one missing bracket. Comparing bytes is enough, as no byte of a longer UTF-8 character
  // equals a bracket.
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return "Лишняя закрывающая скобка «)»";
  }
  if (depth > 0) return "Не закрыта скобка «(» (не хватает: " + std::to_string(depth) + ")";
  for (const CondCheck& check : COND_CHECKS())
    if (check.pattern.contains(text)) return std::string(check.message);
  return std::nullopt;
}

// Checks the links that the formula parser finds in the condition: the part before the first colon
// as a selection, the part after it for being present. «ny=1:pn» gives the key «ny=1» and the
// field «pn», and a link without a colon counts as having no field.
CheckResult validate_condition_references(std::string_view raw) {
  std::string_view text = text::strip(raw);
  while (!text.empty() && text.back() == '*') text.remove_suffix(1);
  text = text::strip(text);
  if (text.empty()) return std::nullopt;
  std::vector<std::string> links;
  // When the links cannot be extracted there is nothing to check here, so the failure gives no
  // message.
  if (parser_message([&] { links = rastr::gen_formula_i(text); })) return std::nullopt;
  for (const std::string& part : links) {
    // This word stands alone as a link, without a selection or a field.
    if (part == "rgm") continue;
    const std::size_t colon = part.find(':');
    const std::string_view key = text::strip(std::string_view(part).substr(0, colon));
    const std::string_view value =
        colon == std::string::npos ? std::string_view() : text::strip(std::string_view(part).substr(colon + 1));
    const bool file_name = std::any_of(FILE_NAME_WORDS.begin(), FILE_NAME_WORDS.end(),
                                       [&](std::string_view word) { return part.find(word) != std::string::npos; });
    if (file_name) {
      if (key.empty() || value.empty())
        return quoted_part("Фрагмент «{}»: ключ и значение не могут быть пустыми", part);
      continue;
    }
    if (key.empty()) return quoted_part("Фрагмент «{}»: не указана выборка", part);
    if (value.empty()) return quoted_part("Фрагмент «{}»: не указано поле", part);
    if (auto message = validate_short_key_single(key)) return "Выборка «" + std::string(key) + "»: " + *message;
  }
  return std::nullopt;
}

// The syntax comes first, so a misplaced bracket or operator is reported before a fault in a
// single link.
CheckResult validate_condition(std::string_view text) {
  if (auto message = validate_condition_syntax(text)) return message;
  return validate_condition_references(text);
}

}  // namespace velto::gui
