#pragma once
// Conditions in braces that decide whether something applies to the current model: parts of its
// file name, values of the model through links, and the convergence of its regime. A filter text
// ("condition rows") holds when any of its rows holds, or when it has no row at all.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::rastr {

class RastrModel;

class Conditions {
 public:
  explicit Conditions(RastrModel& model) : rm(&model) {}

  // Ready-made file-name conditions and the full help list shown by the panels ("условие").
  static const std::vector<std::string>& EXAMPLE_NAME_RM();
  static const std::vector<std::string>& EXAMPLE();
  static constexpr std::string_view EXAMPLE_KEY = "условие";

  // One condition, with its braces or as the bare text inside them; stars at either end are dropped.
  // Link faults reach the caller unchanged; evaluation faults are ValueError
  // "Ошибка в условии: {condition}. {reason}".
  bool check_conditions(std::string_view condition) const;
  // The filter rule: the first row that holds gives true; no rows gives true.
  bool check_any_in_many_conditions(std::string_view text) const;

  // The condition rows of a text (the line cut at "#", trimmed, holding "{").
  static std::vector<std::string> gen_rows_conditions(std::string_view text);
  // The trimmed text between the first "{" and the first "}" after it (not empty), or the text
  // itself without "{"; ValueError "Ошибка в условии {text}" otherwise.
  static std::string get_from_curly_braces(std::string_view text);
  // Whether every link of every row is a file-name link (the filter needs no loaded model).
  static bool only_file_name_in_filter(std::string_view text);

  RastrModel* rm;
};

}  // namespace velto::rastr
