#pragma once
// Tabular results of the steady-state module: their kinds and the keys of their panel.

#include <string>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

VELTO_ENUM(NameTableCD,
           (I, "Токовая загрузка."),
           (U, "Уровни напряжения."),
           (S, "Загрузка трансформаторов по мощности."),
           (SECTION, "Загрузка сечений."),
           (SECTION_IN_OTHER, "Вставить загрузку сечений в прочие таблицы."));

// NameTableCD.all_value_for_find: the member names joined by "|"; the work database recognises the
// tables of tabular results by "CD_", one of these, "_" and the model number.
std::string name_table_cd_all_value_for_find();

// Keys of the panel "Расчёты в табличном виде": (label, default).
VELTO_RECORD_ENUM(KeyPanelCD, PanelField,
                  (PATTERN_NAME, "Шаблон названия таблицы", "Таблица В.[1] - Результаты расчетов электроэнергетических режимов."),
                  (APPENDIX_TITLE, "Название приложения", "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде"),
                  (I, "Токовая загрузка.", true),
                  (U, "Уровни напряжения.", false),
                  (S, "Загрузка трансформаторов по мощности.", false),
                  (SECTION, "Загрузка сечений.", false),
                  (SECTION_IN_OTHER, "Вставить загрузку сечений в прочие таблицы.", false));

}  // namespace velto
