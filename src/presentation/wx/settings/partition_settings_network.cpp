/*
 * Builds the network recognition page from a table: each row of ROWS yields one spin box showing a
 * threshold of USER.network. To add a threshold, add a row.
 */
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <string>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/settings/settings_partitions.h"

namespace velto::gui {
namespace {

// The value shown is read through `field`, but the widget is registered under `key`, so both must
// name the same setting.
struct NetworkRow {
  const char* key;
  const char* label;
  int max;
  double NetworkRecognitionSettings::*field;
  const char* tooltip;
};

// The minimum is 0 for each row and is set in add_panel; only the upper limit varies, 100 for the
// percentage and 500 for the voltages.
constexpr NetworkRow ROWS[] = {
    {"min_scope", "Мин. совпадение имени объекта, %", 100, &NetworkRecognitionSettings::min_scope,
     "Минимальный процент совпадения (0-100) при локальном поиске имени кластера в справочнике.\n"
     "Меньше значение — больше найденных объектов, но выше риск ложного сопоставления."},
    {"u_nom_scope_rg2", "Отклонение Uном для режима (rg2), кВ", 500, &NetworkRecognitionSettings::u_nom_scope_rg2,
     "Максимально допустимая разница между номинальным напряжением в РМ (rg2)\n"
     "и напряжением в справочнике при сопоставлении объектов."},
    {"u_nom_scope_rst", "Отклонение Uном для ТКЗ (rst), кВ", 500, &NetworkRecognitionSettings::u_nom_scope_rst,
     "Максимально допустимая разница между номинальным напряжением в РМ (rst)\n"
     "и напряжением в справочнике при сопоставлении объектов."},
};

}  // namespace

// The stored thresholds are reals; the spin boxes show and store their whole part.
void PartitionSettingsNetwork::add_panel(wxSizer* sizer, wxWindow* panel) {
  for (const NetworkRow& row : ROWS) {
    const std::string label(row.label);
    // The cast drops the fraction: 82.7 is shown as 82. The colon belongs to the visible label
    // only, and the search label goes without it.
    add_spin_row(panel, sizer, label + ":", row.key, 0, row.max, static_cast<long>(USER.network.*row.field), 70, 4,
                 row.tooltip, label);
  }
}

}  // namespace velto::gui
