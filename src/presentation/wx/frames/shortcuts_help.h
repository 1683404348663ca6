#pragma once
// The keyboard hint that an empty workspace shows.

#include <array>
#include <string_view>

class wxPanel;
class wxWindow;

namespace velto::gui {

inline constexpr std::array<std::string_view, 24> SHORTCUTS_HELP_LINES{
    "Горячие клавиши",
    "",
    "Файл",
    "Ctrl+N  Создать",
    "Ctrl+O  Открыть",
    "Ctrl+S  Сохранить",
    "Ctrl+Shift+S  Сохранить как",
    "",
    "Действия",
    "Ctrl+R  Запуск",
    "Ctrl+Z  Отменить",
    "Ctrl+Y  Повторить",
    "F1  Справка",
    "",
    "Переход",
    "Ctrl+M  Главное окно",
    "Ctrl+E  Изменить РМ (Edit)",
    "Ctrl+K  Расчет токов КЗ",
    "Ctrl+U  Расчет УР",
    "Ctrl+P  Прочее",
    "",
    "Вид",
    "Ctrl+-  Свернуть панели",
    "Ctrl+=  Развернуть панели",
};

// A panel with the hint lines as one muted text at 11 points.
wxPanel* build_shortcuts_help_panel(wxWindow* parent);

}  // namespace velto::gui
