/*
 * Turns links inside formulas and conditions into plain values. replace_links collects the links
 * with gen_formula_i, which filters the pieces made by cut_at_operators, sorts each into a kind
 * with link_kind and gets its value from the file name, the regime result or a table.
 * link_value_text gives each value its text, and the texts are put in place only after all the
 * links have been worked out.
 */
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/model/rm_name.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/rastr/rastr_model_mixin/name_identified_rm.h"

namespace velto::rastr {
namespace {

const auto& funs_link_replace_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_formulas.funs_link_replace");
  return log;
}

// The two halves of a link around its only colon.
std::pair<std::string, std::string> split_link(std::string_view link) {
  const std::vector<std::string> parts = text::split(link, ":");
  // Both a link without a colon, such as a bare word, and one with two colons, such as "1: a: b",
  // are refused here.
  if (parts.size() != 2)
    throw ValueError(fmt::format("Ошибка формата ссылки «{}»: ожидается одно двоеточие между ключом и полем", link));
  return {parts[0], parts[1]};
}

}  // namespace

// A single "=" is not an operator, so "ny=1: vras*2" gives "ny=1: vras" and "2", with the
// selection left whole.
std::vector<std::string> cut_at_operators(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  std::size_t i = 0;
  // Stores the text from start up to the given end; blank stretches, as between two neighbouring
  // operators, add nothing.
  const auto flush = [&](std::size_t end) {
    const std::string_view piece = text::strip(text.substr(start, end - start));
    if (!piece.empty()) pieces.emplace_back(piece);
  };
  while (i < text.size()) {
    // The first token in table order that matches at this position wins. Near the end of the text
    // substr gives a shorter piece, which cannot equal a longer token.
    const auto op = std::find_if(ALL_OPERATOR.begin(), ALL_OPERATOR.end(),
                                 [&](std::string_view o) { return text.substr(i, o.size()) == o; });
    if (op == ALL_OPERATOR.end()) {
      ++i;
      continue;
    }
    flush(i);
    i += op->size();
    start = i;
  }
  // The last piece has no operator after it, so it is stored separately.
  flush(text.size());
  return pieces;
}

std::vector<std::string> gen_formula_i(std::string_view text) {
  std::vector<std::string> links;
  for (std::string& piece : cut_at_operators(text))
    if (piece.find(':') != std::string::npos || piece == "rgm") links.push_back(std::move(piece));
  return links;
}

NameFun link_kind(std::string_view link) {
  // The file-name test comes first, so a link that passes it keeps that kind even if it also
  // contains "rgm", and needs no regime.
  if (check_availability_in_str(link)) return NameFun::NAME_RM;
  if (link.find("rgm") != std::string_view::npos) return NameFun::RM_RGM;
  return NameFun::TABLE_RM;
}

std::string link_value_text(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return text::float_repr(*d);
  if (const auto* s = std::get_if<std::string>(&value)) return s->empty() ? "0" : *s;
  // An empty value counts as zero, like an empty text, so that the formula still has an operand in
  // that place.
  return "0";
}

bool get_bool_by_name_rm(RastrModel& model, std::string_view link) {
  auto [part, value] = split_link(link);
  // Whitespace goes from the whole part name but only from the ends of the value, whose inner
  // spaces may matter.
  part = text::remove_whitespace(part);
  value = std::string(text::strip(value));
  // Signs of operations cut the link, so "tags: -41С" arrives as "tags:": say how to write such a value.
  if (value.empty())
    throw ValueError(fmt::format("В ссылке на имя файла РМ «{}» не указано значение. Знаки операций (в том числе «-») "
                                 "в значении не допускаются: температуру пишите словом, например «минус 41°C».",
                                 link));
  // The cast gives null when the model's name object is of another kind; this is reported as an
  // error and not as a condition that failed.
  const auto* name = dynamic_cast<const NameIdentifiedRM*>(&model.nm());
  if (!name)
    throw ValueError(fmt::format("Имя файла {} не разобрано на части, ссылка «{}» неприменима.", model.to_string(), link));
  return name->test_name({{part, value}});
}

Value get_val_by_short_key(RastrModel& model, std::string_view link) {
  const auto [key, field] = split_link(link);
  const KeySelection target = recognize_short_key(key);
  RastrTable table = (*model.tb)(target.table);
  // "index" is answered before check_field, because it asks for a row position and not for a
  // column. The search from -1 starts at the first row.
  if (field.find("index") != std::string::npos) {
    table.select(target.selection);
    return std::int64_t{table.find_next_sel(-1)};
  }
  const std::string name = *table.check_field(field);
  return table.get_value_column_by_sel(name, target.selection);
}

std::string replace_links(RastrModel& model, std::string_view text) {
  std::vector<std::pair<std::string, std::string>> replaced;
  std::optional<bool> regime;
  for (const std::string& link : gen_formula_i(text)) {
    // A repeated link is worked out once; the replacement below covers its other occurrences.
    if (std::any_of(replaced.begin(), replaced.end(), [&](const auto& p) { return p.first == link; })) continue;
    const NameFun kind = link_kind(link);
    // The optional is tested for presence, not for truth: a regime that gave false is kept too and
    // is not calculated again for the next link.
    if (kind != NameFun::NAME_RM && !regime) regime = model.rgm("для определения значения для " + link);
    Value value;
    switch (kind) {
      case NameFun::NAME_RM: value = get_bool_by_name_rm(model, link); break;
      case NameFun::RM_RGM: value = get_rgm(*regime); break;
      case NameFun::TABLE_RM: value = get_val_by_short_key(model, link); break;
    }
    replaced.emplace_back(link, link_value_text(value));
  }
  std::string out(text);
  // A text without links comes back unchanged, with no regime calculated and nothing logged.
  if (replaced.empty()) return out;
  // Longest first keeps a short link from damaging a longer one that contains it: with "5: pn"
  // worth 7 replaced first, "15: pn" would turn into "17".
  std::stable_sort(replaced.begin(), replaced.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [link, value] : replaced) out = text::replace(out, link, value);
  VLOG_INFO(funs_link_replace_logger(), "Формула после замены ссылок: {}", out);
  return out;
}

}  // namespace velto::rastr
