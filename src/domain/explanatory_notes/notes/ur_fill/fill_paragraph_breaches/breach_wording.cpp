/*
 * Maps a violation kind to one of a few file-level constant objects and hands it out by reference,
 * so callers do not own it. The kinds with texts share one class that stores two phrases; the
 * remaining kinds get an object that throws when a phrase is requested. The base class derives the
 * subject of the maximum sentence by cutting the closing verb from the maximum phrase.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_wording.h"

#include <string_view>

#include "core/error/error.h"

namespace velto::notes {
namespace {

class FixedWording final : public BreachWordingBase {
 public:
  constexpr FixedWording(KeysBreach kind, std::string_view start, std::string_view max_start)
      : kind_(kind), start_(start), max_start_(max_start) {}
  KeysBreach kind() const override { return kind_; }
  std::string start_txt() const override { return std::string(start_); }
  std::string max_start_txt() const override { return std::string(max_start_); }

 private:
  KeysBreach kind_;
  // Views, not copies: the text passed to the constructor must outlive the object, as the string
  // literals below do.
  std::string_view start_;
  std::string_view max_start_;
};

// Asking a not-modelled regime for a sentence opening is a fault of the caller.
class NotModeledWording final : public BreachWordingBase {
 public:
  KeysBreach kind() const override { return KeysBreach::NOT_MODELED; }
  std::string start_txt() const override {
    throw AssertionError("start_txt не должен запрашиваться для типа нарушения «не моделируется»");
  }
  std::string max_start_txt() const override {
    throw AssertionError("max_start_txt не должен запрашиваться для типа нарушения «не моделируется»");
  }
};

const FixedWording kHighI{KeysBreach::HIGH_I, "Недопустимая токовая загрузка выявлена",
                          "Максимальная загрузка выявлена"};
const FixedWording kHighS{KeysBreach::HIGH_S, "Недопустимая загрузка по мощности выявлена",
                          "Максимальная загрузка выявлена"};
const FixedWording kLowU{KeysBreach::LOW_U, "Недопустимое снижение напряжения выявлено",
                         "Максимальное снижение выявлено"};
const FixedWording kHighU{KeysBreach::HIGH_U, "Недопустимое превышение напряжения выявлено",
                          "Максимальное превышение выявлено"};
const FixedWording kHighSection{KeysBreach::HIGH_SECTION,
                                "Недопустимое превышение допустимой загрузки сечения выявлено",
                                "Максимальное превышение выявлено"};
const NotModeledWording kNotModeled;

}  // namespace

std::string BreachWordingBase::max_subject_txt() const {
  // A virtual call, so the not-modelled wording throws from here as well.
  std::string text = max_start_txt();
  // Each suffix includes its leading space, so "Максимальная загрузка выявлена" becomes
  // "Максимальная загрузка" with no blank left at the end. A text with neither ending is returned
  // whole.
  for (std::string_view suffix : {std::string_view(" выявлена"), std::string_view(" выявлено")})
    if (text.ends_with(suffix)) return text.substr(0, text.size() - suffix.size());
  return text;
}

const BreachWordingBase& get_breach_wording(KeysBreach kind) {
  switch (kind) {
    case KeysBreach::HIGH_I:
      return kHighI;
    case KeysBreach::HIGH_S:
      return kHighS;
    case KeysBreach::LOW_U:
      return kLowU;
    case KeysBreach::HIGH_U:
      return kHighU;
    case KeysBreach::HIGH_SECTION:
      return kHighSection;
    // Any kind without its own case ends here, so a new kind needs a case before its texts can be
    // requested.
    default:
      return kNotModeled;
  }
}

}  // namespace velto::notes
