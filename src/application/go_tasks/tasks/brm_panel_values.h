#pragma once
// The stored values of the panel "БРМ" as its task and its end option read them.

#include <string>

#include "application/task/data_panel.h"
#include "vocabulary/constants/panels/keys_calc_options.h"

namespace velto::brm_panel {

// The stored text of a key the panel must hold (the panel's missing-key error otherwise); a number
// as its text form, null as empty.
std::string required_text(const DataPanel& panel, KeyPanelBRM key);
// The stored text, or the key's default when the panel lacks it.
std::string text_or_default(const DataPanel& panel, KeyPanelBRM key);
// SPLIT_BY_YEAR, on when the panel lacks it.
bool split_by_year(const DataPanel& panel);

}  // namespace velto::brm_panel
