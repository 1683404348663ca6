/*
 * Puts the calculation settings on their page, each widget starting from the current value in
 * USER.calc. Nothing is stored here: a widget only carries its field key, under which the base
 * class later reads it back into the section, so the key and the value passed with it must belong
 * to the same setting. Widgets appear in the order they are added, grouped by plain headings.
 */
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/settings/settings_partitions.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// The heading is not registered with keep, so it is neither stored nor found by the search.
void add_heading(wxWindow* panel, wxSizer* sizer, const char* text) {
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx(text)), 0, wxALL, BORDER_SIZER_DEFAULT);
}

}  // namespace

void PartitionSettingsCalc::add_panel(wxSizer* sizer, wxWindow* panel) {
  const CalcSettings& calc = USER.calc;
  // The lower bound of 1 keeps zero and negative start numbers from being entered.
  add_spin_row(panel, sizer, "Номер первой комбинации (в пределах РМ)", "number_combination_start", 1, 99999999,
               static_cast<long>(calc.number_combination_start));
  add_check_box(panel, sizer, "АВР", "avr", calc.avr);
  add_heading(panel, sizer, "Фиксация нарушений режима:");
  add_check_box(panel, sizer, "Режим не моделируется", "fix_not_modeled", calc.fix_not_modeled);
  add_check_box(panel, sizer, "Превышение допустимой загрузки трансформаторов по мощности", "fix_high_s",
                calc.fix_high_s);
  add_check_box(panel, sizer, "Превышение допустимой токовой нагрузки", "fix_high_i", calc.fix_high_i);
  add_check_box(panel, sizer, "Снижение напряжения ниже допустимого", "fix_low_u", calc.fix_low_u);
  add_check_box(panel, sizer, "Превышение напряжения выше допустимого", "fix_high_u", calc.fix_high_u);
  add_check_box(panel, sizer, "Превышение МДП", "fix_high_section", calc.fix_high_section);
  add_heading(panel, sizer, "Настройки оформления");
  add_check_box(panel, sizer, "указывать \"Номер СРС\"", "show_number_srs", calc.show_number_srs);
  add_check_box(panel, sizer, "указывать \"Номер рисунка\"", "show_number_drawing", calc.show_number_drawing);
  add_check_box(panel, sizer, "Отображать длительно допустимые значения для О, РО, РРО", "show_ddtn_for_disable_types",
                calc.show_ddtn_for_disable_types);
}

}  // namespace velto::gui
