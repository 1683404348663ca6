/*
 * Builds the sentences that state a maximum. parts_of gathers the wording from the model, the
 * combination and the drawing cache, and compose joins these parts in the way the format mode asks
 * for. The mode tells which facts the listing before the sentence has already given, so that they
 * are not repeated. A single element gets its value inside the sentence; a group gets a header
 * without a value, followed by one item per member.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/formatter.h"

#include "core/text/strings.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_wording.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_formatters.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

// Doubles as a marker: compose compares srs_phrase with this text to see that no situation is
// named.
constexpr std::string_view kAndIs = "и составляет";

}  // namespace

struct BreachTextFormatter::Parts {
  std::string regime_name;
  std::string srs_phrase;
  std::string srs_drawing_part;
  std::string max_start_txt;
  std::string max_phrase;
  bool normal_scheme = false;
};

BreachTextFormatter::BreachTextFormatter(const manager_info_calculate::ManagerAllInfo& mg_info,
                                         DrawingCache drawing_cache)
    : mg_info_(mg_info), drawing_cache_(std::move(drawing_cache)) {}

BreachTextFormatter::Parts BreachTextFormatter::parts_of(const MaxBreachInfo& maximum,
                                                         const std::string& type_srs) const {
  Parts parts;
  parts.normal_scheme = type_srs == "НР";
  const auto model = mg_info_.get_model_meta(maximum.rm_id);
  const std::string stored_regime =
      model && model->name_model ? std::string(text::strip(*model->name_model)) : std::string();
  // A missing or blank model name becomes the Russian for "unknown regime" rather than a gap in
  // the sentence.
  parts.regime_name = regime_name_for_inline(stored_regime.empty() ? "неизвестный режим" : stored_regime);

  const auto combination = mg_info_.get_combination_meta(maximum.rm_id, maximum.comb_id);
  // The normal scheme names no situation here, even if the combination has a name; otherwise the
  // phrase reads "при <situation> и составляет".
  if (parts.normal_scheme || !combination || combination->name_srs.empty())
    parts.srs_phrase = kAndIs;
  else
    parts.srs_phrase = "при " + srs_name_after_pri(combination->name_srs) + " " + std::string(kAndIs);

  const std::string code = get_code_srs_from_action(mg_info_, maximum.rm_id, maximum.comb_id, maximum.action_id);
  // The leading blank belongs to the reference, so a sentence without a drawing gets no stray
  // space.
  if (const std::string reference = code.empty() ? std::string() : format_drawing_reference(code, drawing_cache_);
      !reference.empty())
    parts.srs_drawing_part = " " + reference;

  const BreachWordingBase& wording = get_breach_wording(maximum.breach_type);
  parts.max_start_txt = wording.max_start_txt();
  parts.max_phrase = wording.max_subject_txt();
  return parts;
}

// With value "105" and reference "(r)" the tail is " 105 (r)." in a sentence and " (r):" in a
// header.
std::string BreachTextFormatter::compose(const Parts& parts, FormatMode format_mode, const std::string& value,
                                         bool header) const {
  const bool bare_phrase = parts.srs_phrase == kAndIs;
  // The short form joins max_phrase with a plain "составляет"; the long one joins max_start_txt
  // with "и составляет". parts_of gives a normal scheme the bare phrase, so it is always short.
  // Outside it, a bare phrase makes NO_REGIME short, while FULL and NO_SRS stay long.
  const bool short_form = format_mode == FormatMode::OMIT_BOTH ||
                          (format_mode == FormatMode::NO_REGIME && bare_phrase) ||
                          (parts.normal_scheme && bare_phrase);
  // The value follows the verb with a blank; a header has none and closes with ":".
  const std::string tail = (header ? "" : " " + value) + parts.srs_drawing_part + (header ? ":" : ".");
  const std::string in_regime = " в " + parts.regime_name;
  switch (format_mode) {
    case FormatMode::OMIT_BOTH:
      return parts.max_phrase + " составляет" + tail;
    case FormatMode::NO_REGIME:
      return short_form ? parts.max_phrase + " составляет" + tail : parts.max_start_txt + " " + parts.srs_phrase + tail;
    // Drops the situation from the sentence even when the parts hold one.
    case FormatMode::NO_SRS:
      return short_form ? parts.max_phrase + in_regime + " составляет" + tail
                        : parts.max_start_txt + in_regime + " " + std::string(kAndIs) + tail;
    case FormatMode::FULL:
      break;
  }
  return short_form ? parts.max_phrase + in_regime + " составляет" + tail
                    : parts.max_start_txt + in_regime + " " + parts.srs_phrase + tail;
}

// maximum.meta must be set, as it is dereferenced unchecked; the same holds for group items.
std::string BreachTextFormatter::format_max_breach_text(const MaxBreachInfo& maximum, const std::string& type_srs,
                                                        FormatMode format_mode) const {
  const std::string value = BreachFormatterFactory::get_formatter(maximum.breach_type)
                                ->format_value_only(maximum.element_key, *maximum.meta, type_srs);
  return compose(parts_of(maximum, type_srs), format_mode, value, false);
}

std::string BreachTextFormatter::format_grouped_max_breach_header(const MaxBreachInfo& maximum,
                                                                  const std::string& type_srs, FormatMode format_mode,
                                                                  bool omit_srs_in_description) const {
  Parts parts = parts_of(maximum, type_srs);
  // Turning the phrase into the bare marker also moves NO_REGIME to the short form.
  if (omit_srs_in_description) parts.srs_phrase = kAndIs;
  return compose(parts, format_mode, {}, true);
}

std::string BreachTextFormatter::format_grouped_max_breach_item(const std::string& element_dname,
                                                                const MaxBreachInfo& maximum,
                                                                const std::string& type_srs) const {
  return element_dname + " " +
         BreachFormatterFactory::get_formatter(maximum.breach_type)
             ->format_value_only(maximum.element_key, *maximum.meta, type_srs);
}

}  // namespace velto::notes
