#pragma once
// The listings that say in which regimes and situations a violation was found, one writer per
// scenario; each tells the maximum sentence that follows what it has already named.

#include <memory>
#include <string>
#include <string_view>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_data.h"

namespace velto::notes {

class SectionBase;

class EnumerationFormatterBase {
 public:
  explicit EnumerationFormatterBase(const OverloadEnumerationData& data) : data_(data) {}
  virtual ~EnumerationFormatterBase() = default;

  // wording_start_txt: the kind's opening text ("Недопустимое превышение напряжения выявлено");
  // omit_srs_in_description: the situation already stands in a sub-heading above.
  virtual FormatMode write_enumeration_paragraphs(SectionBase& section, const std::string& wording_start_txt,
                                                  const std::string& type_srs,
                                                  bool omit_srs_in_description = false) const = 0;

 protected:
  const OverloadEnumerationData& data_;
};

#define VELTO_ENUMERATION_FORMATTER_(Name)                                                                   \
  class Name final : public EnumerationFormatterBase {                                                      \
   public:                                                                                                  \
    using EnumerationFormatterBase::EnumerationFormatterBase;                                               \
    FormatMode write_enumeration_paragraphs(SectionBase& section, const std::string& wording_start_txt,     \
                                            const std::string& type_srs,                                    \
                                            bool omit_srs_in_description = false) const override;           \
  };

VELTO_ENUMERATION_FORMATTER_(NormalSchemeRegimesOnlyFormatter)
VELTO_ENUMERATION_FORMATTER_(MultiRegimeSingleSrsFormatter)
VELTO_ENUMERATION_FORMATTER_(MultiRegimeSameSrsFormatter)
VELTO_ENUMERATION_FORMATTER_(MultiRegimeDifferentSrsFormatter)
VELTO_ENUMERATION_FORMATTER_(SingleRegimeMultiSrsFormatter)
VELTO_ENUMERATION_FORMATTER_(SingleRegimeSingleSrsFormatter)

#undef VELTO_ENUMERATION_FORMATTER_

// The writer of the data's scenario; it refers to `data`, which must outlive it.
std::unique_ptr<EnumerationFormatterBase> get_enumeration_formatter(const OverloadEnumerationData& data);

// A situation name as it follows "при": without dots at its ends, a leading "Ремонт "/"ремонт " in
// the prepositional "ремонте ".
std::string srs_name_after_pri(std::string_view name_srs);

}  // namespace velto::notes
