#pragma once
// The sidebar groups of the task panels, in display order; the value is the group title.

#include "core/enum/enum.h"

namespace velto::gui {

VELTO_ENUM(PanelCategory,
           (modify, "Редактировать"),
           (analysis, "Анализ данных"),
           (source_data_options, "Исходные данные"),
           (results, "Результаты расчетов"),
           (conversion, "Конвертация форматов"),
           (other_category, "Прочее"));

}  // namespace velto::gui
