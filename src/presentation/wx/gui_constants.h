#pragma once
// Constants the workspace shares: picker labels, the model-source keys and radio codes, the tabs of
// the settings window and the label of the RastrWin3 file loader.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/enum/enum.h"

namespace velto::gui {

inline constexpr std::string_view CHOICE_FILE_lABEL = "Выбор файла";
inline constexpr std::string_view CHOICE_FILE_SAVE_lABEL = "Выбор файла для сохранения";
inline constexpr std::string_view CHOICE_FOLDER_lABEL = "Выбор папки";

// Keys of the model-source block in a task's source record.
inline constexpr std::string_view SOURCE_TYPE = "SOURCE_TYPE";
inline constexpr std::string_view SOURCE_EXCLUSIONS_ENABLED = "exclusions_enabled";
inline constexpr std::string_view SOURCE_EXCLUSIONS_PATH = "exclusions_path";

// Fixed window ids of the three source radio buttons: the "Сохранить как" cards recognise them by id.
inline constexpr int RADIO_BUTTON_FOLDER_PATH = 1;
inline constexpr int RADIO_BUTTON_FOLDER_PATH_ALL = 2;
inline constexpr int RADIO_BUTTON_FILE_PATH = 3;

// Radio-button code to the source kind it selects.
inline constexpr std::array<std::pair<int, std::string_view>, 3> DICT_RADIO_BUTTON{{
    {RADIO_BUTTON_FOLDER_PATH, "FOLDER"},
    {RADIO_BUTTON_FOLDER_PATH_ALL, "FOLDER_ALL"},
    {RADIO_BUTTON_FILE_PATH, "FILE"},
}};

// The source kind of a radio-button code, or nothing for another code.
constexpr std::optional<std::string_view> source_kind_of_radio(int code) {
  for (const auto& [radio, kind] : DICT_RADIO_BUTTON)
    if (radio == code) return kind;
  return std::nullopt;
}

// Tabs of the settings window: the member name is the settings section the tab edits.
VELTO_ENUM(SettingsWX,
           (general, "Общие"),
           (common, "РМ"),
           (calc, "Расчет УР"),
           (tkz, "Расчет ТКЗ"),
           (network, "Распознать граф РМ"));

// The check box of the RastrWin3 file loader; the member name is the stored key.
VELTO_ENUM(LoadFileRastrWin,
           (SAVE_WITH_NAME_RM, "При сохранении РМ сохранять загруженный файл с именем РМ и расширением файла."));

}  // namespace velto::gui
