#pragma once
// Display names of the panel types. A display name is the panel's caption, the second half of its key
// in a task file (number, blank, display name) and the key that binds a GUI panel to its panel task;
// no two panel types share one. Code refers to a panel type by member, files and registries by value.

#include "core/enum/enum.h"

namespace velto {

// Panels of every model module (NAME: the placeholder of a task that names no panel type).
VELTO_ENUM(NamePanelCommon,
           (NAME, "Имя панели не определено"),
           (SAVE_AS, "Сохранить как"),
           (IMPORT_FROM_RM, "Импорт из РМ"),
           (FILTER_FILES, "Фильтр РМ (в текстовом формате)"),
           (FILTER_FILES_INTERACTIVE, "Фильтр РМ"),
           (EDIT_TXT, "Изменение РМ (в текстовом формате)"),
           (EDIT_TXT_INTERACTIVE, "Изменение РМ"),
           (EDIT_EXCEL, "Изменение РМ (в формате excel)"),
           (LOAD_FILE_RASTR_WIN, "Загрузка файла формата RastrWin3"),
           (SAVE_DRAWINGS_RM, "Рисунки РМ"),
           (NETWORK_STRUCTURE, "Распознать граф РМ"));

// Panels of the edit module.
VELTO_ENUM(NamePanelEdit,
           (GET_TABLE, "Вывод данных из таблицы РМ"),
           (COMPARE_RM, "Сравнение РМ"));

// Controlled elements (calc, static).
VELTO_ENUM(NamePanelControlCalc,
           (CONTROL, "Контролируемые элементы"));

// Outage cases (calc, static); also keys the outage strategies of the contingency engine.
VELTO_ENUM(NamePanelDisableCalc,
           (XL, "Отключаемые элементы: excel"),
           (COMB, "Отключаемые элементы: комбинации"));

// Calculation options that write results (calc; drawings also static).
VELTO_ENUM(NamePanelOptionsCalc,
           (PIVOT_VIOLATION, "Сводные таблицы с нарушениями"),
           (PIVOT_CONTROL, "Выбор оборудования"),
           (CD_TABLES, "Расчёты в табличном виде"),
           (RG2_DRAWINGS, "Расчёты в графическом виде"),
           (EXPLANATORY_NOTE, "Пояснительная записка"),
           (BRM, "БРМ"),
           (BM, "БМ"));

// Result tables of the static module.
VELTO_ENUM(NamePanelOptionsStatic,
           (STATIC_TABLES, "Таблицы ДП"));

// Parameters of the static module.
VELTO_ENUM(NamePanelStatic,
           (PARAMETERS, "Параметры расчета"));

// Panels of the tkz module.
VELTO_ENUM(NamePanelTKZ,
           (EDIT_NY_WITH_ARM, "Исправить номера узлов в РМ"),
           (EQUIPMENT_TKZ, "Проверка оборудования"),
           (EQUIPMENT_BIND_RM, "Оборудование: добавить ссылки на РМ"),
           (CALC_TKZ, "Расчёт ТКЗ (таблицы)"),
           (CALC_TKZ_GRAPHICS, "Расчёт ТКЗ (рисунки)"),
           (CALC_TKZ_TT, "Расчёт ТКЗ (тех. требований)"),
           (EXPLANATORY_NOTE_TKZ, "Пояснительная записка (ТКЗ)"));

// Tools of the other module.
VELTO_ENUM(NamePanelOther,
           (SAVE_EXCEL_TO_PDF, "Создать PDF"),
           (SAVE_EXCEL_TO_WORD, "EXCEL в WORD (PDF)"),
           (CREATE_GUI_NX, "Создать графику для rg2/rst"),
           (CONVERT_GRAPH_JSON_TO_RASTR, "Граф из JSON в .grf"),
           (CREATE_GRF_FOR_RM, "Создать графику для РМ"),
           (CREATE_MAP_TO_DXF, "Создать карту схему в .dxf"),
           (EXPLANATORY_NOTE, "Пояснительная записка УР"));

// Batch runs of task files (other).
VELTO_ENUM(NamePanelChoiceTask,
           (FILE, "Выполнить задание из файла"),
           (FOLDER, "Выполнить задания из папки"));

}  // namespace velto
