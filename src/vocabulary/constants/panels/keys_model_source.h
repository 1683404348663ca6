#pragma once
// Keys of the model source and of the panels that take one file or one folder.

#include <array>
#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// Kinds of model source: the member name is stored as SOURCE_TYPE of a task's source block, the value is
// the caption of its radio button; a fresh module window selects FOLDER_ALL. The save-as panel stores one target
// path under each member name.
VELTO_ENUM(KeysNamePath,
           (FOLDER_ALL, "Папка со вложенными папками"),
           (FOLDER, "Папка"),
           (FILE, "Файл"));

// Panels that take one file store its path under PATH_FILE; only the batch run of one task file has SETT_FROM_TASK.
VELTO_RECORD_ENUM(KeyPanelFile, PanelField,
                  (PATH_FILE, "Путь к файлу", ""),
                  (SETT_FROM_TASK, "Брать настройки из файла задания", false));

// Batch run of the task files of a folder. PATH_FOlDER is spelled with a lower-case l, as task files store it.
VELTO_RECORD_ENUM(KeyPanelFolder, PanelField,
                  (PATH_FOlDER, "Путь к папке", ""),
                  (SETT_FROM_TASK, "Брать настройки из файла задания", false));

}  // namespace velto
