#pragma once
// A date written in a model-file name ("Замер 20.12.23_макс"): it gives a tag, a year and a season
// when the name has no words for them.

#include <optional>
#include <string>
#include <string_view>

namespace velto {

struct DateInName {
  std::string tags;    // the date as written, "20.12.23"
  std::string years;   // "2023": two year digits count from 2000
  std::string season;  // "зимний" for December, "летний" for any other month
};

class DateInNameRM {
 public:
  // The greedy lead makes the last date of a name win.
  static constexpr std::string_view PATTERN = R"(.*(([0-9]{2})\.([0-9]{2})\.([0-9]{2,4})).*)";

  // The date of a file stem, or nothing. Day and month are not validated.
  static std::optional<DateInName> find_date_in_name(std::string_view name);
};

}  // namespace velto
