/*
 * Writes the paragraphs that list where a violation was found and reports what they have already
 * named. get_enumeration_formatter picks the writer from the data's scenario, and the caller then
 * passes it the section and the opening wording. The writers share the list helpers above them,
 * which sort copies, so the stored order of regimes and situations stays as it was. The returned
 * mode lets the following maximum sentence avoid repeating a regime or situation.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_formatters.h"

#include <algorithm>
#include <set>
#include <vector>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {
namespace {

void add(SectionBase& section, const std::string& text) { section.add_paragraph(Node(text)); }

// One paragraph per item, "- " before it, ";" after all but the last, "." after the last.
void add_list(SectionBase& section, const std::vector<std::string>& items) {
  for (const auto& line : ExplanatoryNoteBase::add_punctuation(items)) add(section, "- " + line);
}

// Takes its argument by value, so the caller's list is not reordered. The order is by bytes, not
// by numeric value: "Л-10" comes before "Л-9".
std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// The first letter is lowered before sorting, so its case does not affect the order of the
// regimes.
std::vector<std::string> regime_list(const RegimeToSrs& regime_to_srs) {
  std::vector<std::string> regimes;
  for (const auto& [regime, srs] : regime_to_srs) regimes.push_back(lower_first_character(regime));
  return sorted(std::move(regimes));
}

// The set both removes names repeated across regimes and leaves them sorted, so no separate sort
// is needed.
std::vector<std::string> srs_list(const RegimeToSrs& regime_to_srs) {
  std::set<std::string> names;
  for (const auto& [regime, srs] : regime_to_srs) names.insert(srs.begin(), srs.end());
  return {names.begin(), names.end()};
}

// Requires at least one regime. The reference points into the caller's list and is valid only as
// long as that list is.
const std::string& only_regime(const RegimeToSrs& regime_to_srs) { return regime_to_srs.front().first; }

// The first situation of the first regime stands for all of them, so this is used only in
// scenarios with a single distinct name. That regime must have at least one situation.
std::string only_srs(const RegimeToSrs& regime_to_srs) {
  return srs_name_after_pri(regime_to_srs.front().second.front());
}

}  // namespace

std::string srs_name_after_pri(std::string_view name_srs) {
  std::string name = strip_dots(name_srs);
  // Both spellings are listed because the prefix comparison is case-sensitive. The trailing space
  // makes it match the whole word only: "Ремонт Л-1" becomes "ремонте Л-1", while "Ремонты Л-1"
  // stays unchanged.
  for (const std::string_view word : {std::string_view("Ремонт "), std::string_view("ремонт ")}) {
    if (name.rfind(word, 0) == 0) return "ремонте " + name.substr(word.size());
  }
  return name;
}

// Situations are left out of the listing altogether; only regimes are given, even when one regime
// has several situations.
FormatMode NormalSchemeRegimesOnlyFormatter::write_enumeration_paragraphs(SectionBase& section,
                                                                          const std::string& wording_start_txt,
                                                                          const std::string&, bool) const {
  add(section, wording_start_txt + " в следующих РМ:");
  add_list(section, regime_list(data_.regime_to_srs()));
  // With several regimes the maximum sentence must still say which one it means; a single listed
  // regime is already known to the reader.
  return data_.n_regimes() > 1 ? FormatMode::FULL : FormatMode::NO_REGIME;
}

// The common situation goes into the opening sentence, unless a sub-heading already gives it; then
// the opening leads straight into the regimes.
FormatMode MultiRegimeSingleSrsFormatter::write_enumeration_paragraphs(SectionBase& section,
                                                                       const std::string& wording_start_txt,
                                                                       const std::string&,
                                                                       bool omit_srs_in_description) const {
  if (omit_srs_in_description) {
    add(section, wording_start_txt + " в следующих РМ:");
  } else {
    add(section, wording_start_txt + " при " + only_srs(data_.regime_to_srs()) + ".");
    add(section, "В следующих РМ:");
  }
  add_list(section, regime_list(data_.regime_to_srs()));
  // The situation is settled in both branches, by the sentence or by the sub-heading, but the
  // regime of the maximum is still open.
  return FormatMode::NO_SRS;
}

// Since each regime has the same situations, two separate lists suffice: regimes R1 and R2 with
// situations A and B give A, B and then R1, R2, instead of four pairs.
FormatMode MultiRegimeSameSrsFormatter::write_enumeration_paragraphs(SectionBase& section,
                                                                     const std::string& wording_start_txt,
                                                                     const std::string&, bool) const {
  add(section, wording_start_txt + " в следующих СРС:");
  add_list(section, srs_list(data_.regime_to_srs()));
  add(section, "В следующих РМ:");
  add_list(section, regime_list(data_.regime_to_srs()));
  return FormatMode::FULL;
}

FormatMode MultiRegimeDifferentSrsFormatter::write_enumeration_paragraphs(SectionBase& section,
                                                                          const std::string& wording_start_txt,
                                                                          const std::string&, bool) const {
  add(section, wording_start_txt + " в следующих СРС.");
  // Works on a copy, because the names are rewritten and the pairs reordered. Sorting whole pairs
  // keeps each regime with its own situations.
  RegimeToSrs regimes = data_.regime_to_srs();
  for (auto& [regime, srs] : regimes) regime = lower_first_character(regime);
  std::sort(regimes.begin(), regimes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [regime, srs] : regimes) {
    // The capital lowered for sorting is restored here, as the name opens a paragraph of its own.
    add(section, upper_first_character(regime) + ":");
    add_list(section, sorted(srs));
  }
  return FormatMode::FULL;
}

FormatMode SingleRegimeMultiSrsFormatter::write_enumeration_paragraphs(SectionBase& section,
                                                                       const std::string& wording_start_txt,
                                                                       const std::string&, bool) const {
  add(section, wording_start_txt + " в " + lower_first_character(only_regime(data_.regime_to_srs())) +
                   " в следующих СРС:");
  add_list(section, sorted(data_.regime_to_srs().front().second));
  // The regime stands in the opening sentence, while the maximum belongs to just one of the listed
  // situations, which must still be named.
  return FormatMode::NO_REGIME;
}

FormatMode SingleRegimeSingleSrsFormatter::write_enumeration_paragraphs(SectionBase& section,
                                                                        const std::string& wording_start_txt,
                                                                        const std::string& type_srs,
                                                                        bool omit_srs_in_description) const {
  const std::string regime = lower_first_character(only_regime(data_.regime_to_srs()));
  // The situation is skipped for the normal scheme and where a sub-heading gives it. The type
  // comes from the argument here, not from the data object.
  if (type_srs == "НР" || omit_srs_in_description)
    add(section, wording_start_txt + " в " + regime + ".");
  else
    add(section, wording_start_txt + " при " + only_srs(data_.regime_to_srs()) + " в " + regime + ".");
  // One regime and one situation leave nothing for the maximum sentence to tell apart.
  return FormatMode::OMIT_BOTH;
}

std::unique_ptr<EnumerationFormatterBase> get_enumeration_formatter(const OverloadEnumerationData& data) {
  switch (data.get_scenario()) {
    case EnumerationScenario::NORMAL_SCHEME_REGIMES_ONLY:
      return std::make_unique<NormalSchemeRegimesOnlyFormatter>(data);
    case EnumerationScenario::MULTI_REGIME_SINGLE_SRS:
      return std::make_unique<MultiRegimeSingleSrsFormatter>(data);
    case EnumerationScenario::MULTI_REGIME_SAME_SRS:
      return std::make_unique<MultiRegimeSameSrsFormatter>(data);
    case EnumerationScenario::MULTI_REGIME_DIFFERENT_SRS:
      return std::make_unique<MultiRegimeDifferentSrsFormatter>(data);
    case EnumerationScenario::SINGLE_REGIME_MULTI_SRS:
      return std::make_unique<SingleRegimeMultiSrsFormatter>(data);
    // Leaves the switch for the return below, which gives the function a result on every path. A
    // scenario added to the enumeration needs its own case, or it ends up in this writer.
    case EnumerationScenario::SINGLE_REGIME_SINGLE_SRS:
      break;
  }
  return std::make_unique<SingleRegimeSingleSrsFormatter>(data);
}

}  // namespace velto::notes
