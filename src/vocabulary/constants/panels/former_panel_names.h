#pragma once
// Former display names under which older task files stored panels, and the renaming of such keys when
// an old task file is loaded. Each former member pairs with the current member of the same name.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum/enum.h"

namespace velto {

VELTO_ENUM(NamePanelOptionsCalcOld,
           (PIVOT_VIOLATION, "Результаты расчетов: сводные таблицы с нарушениями"),
           (PIVOT_CONTROL, "Результаты расчетов: сводные таблицы с токовой загрузкой контролируемых элементов"),
           (CD_TABLES, "Результаты расчетов: таблицы контролируемые - отключаемые элементы"),
           (RG2_DRAWINGS, "Результаты расчетов: сохранить СРС в формате RG2"));

VELTO_ENUM(NamePanelOtherOld,
           (SAVE_EXCEL_TO_PDF, "Сохранение книг EXCEL в формате PDF"),
           (SAVE_EXCEL_TO_WORD, "Сохранение книг EXCEL в формате WORD (PDF)"),
           (CREATE_GUI_NX, "Создать графику для файла rg2/rst"),
           (CONVERT_GRAPH_JSON_TO_RASTR, "Конвертировать граф из JSON в .grf (RastrWin3)"),
           (CREATE_MAP_TO_DXF, "Создать карту схему в .dxf"));

VELTO_ENUM(NamePanelDisableCalcOld,
           (XL, "Отключаемые элементы сети: excel"),
           (COMB, "Отключаемые элементы сети: комбинации"));

VELTO_ENUM(NamePanelControlCalcOld,
           (CONTROL, "Контролируемые элементы сети"));

VELTO_ENUM(NamePanelTKZOld,
           (EDIT_NY_WITH_ARM, "Изменить номера узлов в РМ (АРМ-СРЗА)"),
           (EQUIPMENT_TKZ, "Добавить оборудование для ТКЗ"),
           (EQUIPMENT_BIND_RM, "Добавить в таблицу оборудование ТКЗ ссылки на РМ"),
           (CALC_TKZ, "Расчёт токов КЗ"));

struct PanelNameAlias {
  std::string_view former;
  std::string_view current;
};

// Further older names, in the order they are tried.
inline constexpr std::array<PanelNameAlias, 5> PANEL_OPTIONS_CALC_ALIASES{{
    {"Таблицы с нарушениями", "Сводные таблицы с нарушениями"},
    {"Таблицы для выбора оборудования", "Выбор оборудования"},
    {"Таблицы КО", "Расчёты в табличном виде"},
    {"Сохранение СРС в rg2 и docx", "Расчёты в графическом виде"},
    {"Сохранить СРС для рисунков", "Расчёты в графическом виде"},
}};
inline constexpr std::array<PanelNameAlias, 1> PANEL_OTHER_ALIASES{{
    {"Графика для РМ", "Создать графику для РМ"},
}};

// The pairs (former text, current text) in the order they are tried: the former enumerations
// (options calc, other, disable calc, control calc, tkz; each in member order), then the two alias tables.
const std::vector<PanelNameAlias>& former_panel_names();

struct PanelKeyRename {
  std::string new_key;
  std::vector<PanelNameAlias> pairs;  // the pair applied (the first that matched)
};

// The stored panel key with every pair applied in table order whose former text occurs in it
// (case-sensitive): each occurrence replaced by the current text, so a key holding two former names
// is renamed whole in one load. Nothing when no former text occurs.
std::optional<PanelKeyRename> rename_former_panel_key(std::string_view key);

}  // namespace velto
