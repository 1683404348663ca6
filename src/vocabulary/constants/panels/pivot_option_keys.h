#pragma once
// The two pivot switches shared by the panels that write pivot workbooks.

#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// The pair of every CUSTOM_PIVOT key: pivots made natively in Excel. Read with its default when absent.
inline constexpr PanelField PIVOT_OPTION_CUSTOM{"Настраиваемые сводные (медленный способ)", false};
// The pair of every SAVE_SOURCE_DATA key: keep the source data in the workbook. Read with its default when absent.
inline constexpr PanelField PIVOT_OPTION_SAVE_SRC{"Сохранять исходные данные в excel", false};

}  // namespace velto
