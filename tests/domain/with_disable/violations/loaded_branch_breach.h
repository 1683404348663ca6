#pragma once
// The violations of a regime whose current table lists one loaded branch, found at ДДТН, without a
// model: the table as the current kind stores it (every loaded branch, overloaded or not).

#include <cmath>
#include <memory>
#include <string>

#include "domain/with_disable/violations/breach.h"
#include "domain/with_disable/violations/violation_kinds.h"

namespace velto::test {

inline Breach loaded_branch_breach(double i_max, double i_zag, const std::string& name = "ВЛ 500 кВ ГРЭС-1 - Северная") {
  auto current = std::make_unique<contingency::OverloadsI>();
  current->violation =
      DataTable::from_rows({contingency::kNameControl, "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"},
                           {{Value{name}, Value{"1,2"}, Value{i_max}, Value{3490.0}, Value{i_zag}, Value{4000.0},
                             Value{std::round(i_max / 40.0)}}});
  Breach breach;
  breach.add(std::move(current));
  return breach;
}

}  // namespace velto::test
