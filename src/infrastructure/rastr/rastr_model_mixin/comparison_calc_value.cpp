/*
 * Measures how far node voltages and branch currents move between two moments. The constructor
 * checks the requested quantities and stores a starting snapshot of each; check() takes a second
 * one with the same selection and joins the two by element key. The object must therefore be built
 * before the model is changed, and check() called after. The starting snapshots are kept, so
 * check() can be repeated against the same start.
 */
#include "infrastructure/rastr/rastr_model_mixin/comparison_calc_value.h"

#include <cmath>
#include <tuple>
#include <map>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {
namespace {

double value_or_zero(const Value& v) { return is_empty(v) ? 0.0 : as_double(v); }

}  // namespace

const std::map<std::string, std::string>& ComparisonCalcValues::KEY_PARAMETERS() {
  static const std::map<std::string, std::string> fields{{"I", "ib"}, {"U", "vras"}};
  return fields;
}

ComparisonCalcValues::ComparisonCalcValues(RastrModel& rm, std::string sel_test, const std::string& param)
    : sel_test(std::move(sel_test)) {
  // Blanks are removed and empty pieces skipped, so "U, I," is read as U and I. An unknown letter
  // throws before any snapshot is taken.
  for (const std::string& piece : text::split(text::replace(param, " ", ""), ",")) {
    if (piece.empty()) continue;
    if (!KEY_PARAMETERS().count(piece))
      throw ValueError(fmt::format("Параметры сравнения «{}» не распознаны: допустимы U и I через запятую.", param));
    keys_check.push_back(piece);
  }
  for (const std::string& quantity : keys_check) start_[quantity] = take(rm, quantity);
}

ComparisonCalcValues::Snapshot ComparisonCalcValues::take(RastrModel& rm, const std::string& quantity) const {
  Snapshot out;
  if (quantity == "U") {
    for (const Row& row : rm.tb->node().get_array("ny,vras", sel_test)) out.emplace_back(Row{row[0]}, value_or_zero(row[1]));
    return out;
  }
  // Serves as a set of ip, iq, np keys: the branches found for the node selection are collected
  // first, then the currents are read for the whole table and filtered by key. If no frame comes
  // back, the snapshot is empty.
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, bool> adjacent;
  if (const auto frame = rm.tb->sel_vetv_from_sel_node(sel_test, false))
    for (std::size_t r = 0; r < frame->row_count(); ++r) {
      const Row key = frame->row_values(r);
      adjacent[{as_int(key[0]), as_int(key[1]), as_int(key[2])}] = true;
    }
  for (const Row& row : rm.tb->vetv().get_array("ip,iq,np,ib", "")) {
    if (!adjacent.count({as_int(row[0]), as_int(row[1]), as_int(row[2])})) continue;
    out.emplace_back(Row{row[0], row[1], row[2]}, value_or_zero(row[3]));
  }
  return out;
}

std::string ComparisonCalcValues::check(RastrModel& rm) {
  std::string text;
  for (const std::string& quantity : keys_check) {
    const Snapshot end = take(rm, quantity);
    std::map<Row, double> end_by_key;
    for (const auto& [key, value] : end) end_by_key.emplace(key, value);
    double largest = 0.0;
    std::size_t joined = 0;
    for (const auto& [key, start] : start_[quantity]) {
      const auto found = end_by_key.find(key);
      // An element missing from the second snapshot is left out of both the maximum and the count,
      // and one that only appears there is never looked up.
      if (found == end_by_key.end()) continue;
      ++joined;
      // The sign is dropped: changes from 110.0 to 109.5 and from 112.0 to 112.2 give 0.5000 over
      // 2 elements.
      largest = std::max(largest, std::abs(start - found->second));
    }
    // Kept apart from a largest change of 0, which would wrongly suggest that elements were
    // compared and had not moved.
    if (joined == 0) {
      text += fmt::format("Элементов для сравнения {} не осталось. ", quantity);
      continue;
    }
    text += fmt::format("Максимальное изменение {} составляет {} [{} элементов]. ", quantity,
                        text::format_fixed(largest, 4), joined);
  }
  return text;
}

}  // namespace velto::rastr
