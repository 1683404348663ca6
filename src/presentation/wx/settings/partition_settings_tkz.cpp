/*
 * Builds the short-circuit page: a check box for splitting the equipment tables and a framed group
 * of default fault durations, one row per voltage class. The rows come from durations(), which
 * pairs each class with its stored value, and the class name also forms the field key under which
 * the spin box is registered and later read back.
 */
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/settings/settings_partitions.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Voltage class in kV and its fault duration in the settings.
std::array<std::pair<const char*, double>, 6> durations(const TKZSettings& tkz) {
  // The class text becomes the end of the field key, so it must match the field beside it: "35"
  // leads to "time_kz_35".
  return {{{"35", tkz.time_kz_35},
           {"110", tkz.time_kz_110},
           {"150", tkz.time_kz_150},
           {"220", tkz.time_kz_220},
           {"330", tkz.time_kz_330},
           {"500", tkz.time_kz_500}}};
}

}  // namespace

void PartitionSettingsTKZ::add_panel(wxSizer* sizer, wxWindow* panel) {
  add_check_box(panel, sizer, "Разделить сводные таблицы с оборудованием по видам", "split_equipment_by_kind",
                USER.tkz.split_equipment_by_kind);

  auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, to_wx("Расчетная продолжительность тока КЗ по умолчанию"));
  // The group's widgets are created as children of the static box rather than of the page, as
  // wxWidgets advises for a static box sizer.
  wxStaticBox* frame = box->GetStaticBox();
  UIHelper::apply_dark_theme(frame);
  box->Add(UIHelper::create_styled_static_text(
               frame, to_wx("Значение tоткл. при расчёте, если не задано в РМ (по классу напряжения)"),
               UIFonts::small(), false),
           0, wxALL, BORDER_SIZER_DEFAULT);
  for (const auto& [voltage, seconds] : durations(USER.tkz)) {
    const std::string kv(voltage);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(frame, wxID_ANY, to_wx(kv + " кВ"));
    label->SetMinSize(wxSize(56, -1));
    UIHelper::apply_dark_theme(label);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(6);
    // Durations are in seconds, limited to 0 to 10, with a step of one millisecond; the three
    // digits set next make that step visible.
    auto* spin = new wxSpinCtrlDouble(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, 0.0, 10.0, seconds, 0.001);
    spin->SetDigits(3);
    // At least 88 pixels wide, more if the control asks for it: a best width of 70 gives 88, one
    // of 110 stays 110. It is measured after SetDigits, so the decimals are already set.
    spin->SetMinSize(wxSize(std::max(88, spin->GetBestSize().GetWidth()), -1));
    spin->SetToolTip(to_wx("Продолжительность тока КЗ для класса " + kv + " кВ, с"));
    UIHelper::apply_dark_theme(spin);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    auto* unit = new wxStaticText(frame, wxID_ANY, to_wx("с"));
    UIHelper::apply_dark_theme(unit);
    row->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxALL, BORDER_SIZER_DEFAULT);
    keep("time_kz_" + kv, spin, "Продолжительность тока КЗ " + kv + " кВ");
  }
  sizer->Add(box, 0, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);
}

}  // namespace velto::gui
