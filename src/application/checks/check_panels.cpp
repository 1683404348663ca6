/*
 * Builds the table of content checks for single panels and runs one entry on a panel. Each entry
 * pairs a panel type with a test that returns an empty text for a pass or the finding to show. The
 * fixed entries want at least one switch of a group to be on; the drawing entries look for a
 * usable Inkscape. A finding stops the run only when the user answers No.
 */
#include "application/checks/check_panels.h"

#include <initializer_list>

#include "application/checks/check_question.h"
#include "application/checks/inkscape_path_check.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "vocabulary/constants/type_srs_checkbox.h"

namespace velto {
namespace {

// Switches are looked up by enumerator name, whereas panel types are compared by enumerator value.
// An empty list gives false.
template <class E>
bool any_flag(const CheckedPanel& panel, std::initializer_list<E> keys) {
  for (const E key : keys)
    if (panel.flag(enum_name(key))) return true;
  return false;
}

template <class E>
bool any_member_flag(const CheckedPanel& panel) {
  for (const E key : enum_members<E>())
    if (panel.flag(enum_name(key))) return true;
  return false;
}

// A check with a fixed finding: a pass when the test holds.
CheckPanel fixed(std::string name, std::string msg, std::function<bool(const CheckedPanel&)> test) {
  // msg is copied into the lambda because the return below moves the parameter into the msg field,
  // and both places need the text.
  auto verify_loc = [test = std::move(test), msg](const CheckedPanel& panel) {
    return test(panel) ? std::string() : msg;
  };
  return {std::move(name), std::move(msg), std::move(verify_loc)};
}

// Reads the path setting anew on each call, so a path changed between two runs is seen although
// the table is built once.
std::string inkscape_finding() {
  const auto check = is_inkscape_path_valid();
  return check.ok ? std::string() : check.text;
}

std::vector<CheckPanel> make_checks() {
  const std::string control = std::string(enum_value(NamePanelControlCalc::CONTROL));
  const std::string comb = std::string(enum_value(NamePanelDisableCalc::COMB));
  const std::string tables = std::string(enum_value(NamePanelOptionsCalc::CD_TABLES));
  const std::string drawings_rm = std::string(enum_value(NamePanelCommon::SAVE_DRAWINGS_RM));
  const std::string tkz_graphics = std::string(enum_value(NamePanelTKZ::CALC_TKZ_GRAPHICS));
  const std::string rg2_drawings = std::string(enum_value(NamePanelOptionsCalc::RG2_DRAWINGS));
  // The tests below capture this by value, since they outlive the function.
  const auto save_dxf = [](const CheckedPanel& p) { return p.flag(enum_name(KeyPanelDrawings::SAVE_DXF)); };

  std::vector<CheckPanel> checks;
  checks.push_back(fixed(control, "Не выбраны контролируемые элементы", [](const CheckedPanel& p) {
    return any_flag(p, {KeyPanelControl::AUTO_CHOICE, KeyPanelControl::FIELD_CONTROL});
  }));
  // Two entries share this panel type, so a panel with neither combinations nor elements chosen
  // can raise two questions, this one first.
  checks.push_back(fixed(comb, "Не выбраны сочетания",
                         [](const CheckedPanel& p) { return any_member_flag<KeyTypeSRSCheckbox>(p); }));
  checks.push_back(fixed(comb, "Не выбраны отключаемые элементы", [](const CheckedPanel& p) {
    return any_flag(p, {KeyPanelDisableComb::AUTO_CHOICE, KeyPanelDisableComb::FIELD_DISABLE});
  }));
  checks.push_back(fixed(tables, "Не выбраны таблицы", [](const CheckedPanel& p) {
    return any_flag(p, {NameTableCD::I, NameTableCD::U, NameTableCD::S, NameTableCD::SECTION});
  }));
  checks.push_back({drawings_rm, "",
                    [save_dxf](const CheckedPanel& p) { return save_dxf(p) ? inkscape_finding() : std::string(); }});
  checks.push_back({tkz_graphics, "", [save_dxf](const CheckedPanel& p) {
                      // A switch that is not stored counts as on here: a panel with SAVE_DXF on
                      // and no ONLY_RM_FOR_GRAPHICS entry passes without a look at Inkscape.
                      const bool only_rm = p.flag(enum_name(KeyPanelTKZGraphics::ONLY_RM_FOR_GRAPHICS), true);
                      return !only_rm && save_dxf(p) ? inkscape_finding() : std::string();
                    }});
  checks.push_back({rg2_drawings, "",
                    [save_dxf](const CheckedPanel& p) { return save_dxf(p) ? inkscape_finding() : std::string(); }});
  return checks;
}

}  // namespace

bool CheckPanel::verify(const CheckedPanel& panel) const {
  if (panel.disabled) return true;
  const std::string finding = verify_loc(panel);
  if (finding.empty()) return true;
  return ask_to_continue(TITLE_CHECK_PANEL, finding + " [" + panel.type + "]");
}

const std::vector<CheckPanel>& ALL_CLASS_CHECK_PANEL() {
  static const std::vector<CheckPanel> checks = make_checks();
  return checks;
}

}  // namespace velto
