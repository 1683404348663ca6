#pragma once
// The sentence openings of each violation kind used by the maximum-only narrative.

#include <string>

#include "vocabulary/constants/keys_breach.h"

namespace velto::notes {

class BreachWordingBase {
 public:
  virtual ~BreachWordingBase() = default;
  virtual KeysBreach kind() const = 0;
  // "Недопустимая токовая загрузка выявлена" and the like.
  virtual std::string start_txt() const = 0;
  // "Максимальная загрузка выявлена" and the like.
  virtual std::string max_start_txt() const = 0;
  // max_start_txt without its trailing " выявлена" or " выявлено".
  std::string max_subject_txt() const;
};

// The wording of the kind; the not-modelled wording, which has no texts, for any other kind.
const BreachWordingBase& get_breach_wording(KeysBreach kind);

}  // namespace velto::notes
