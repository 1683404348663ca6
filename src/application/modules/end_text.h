#pragma once
// The texts a run ends with.

#include <cstddef>
#include <string>
#include <vector>

namespace velto {

// The end text of a stopped run.
inline constexpr const char* MSG_EXIT = "Выполнение прервано пользователем.";
// The final message of a stopped run: its folder holds only what was written before the stop.
inline constexpr const char* MSG_PARTIAL_RESULTS = "Выполнение прервано пользователем: результаты в папке неполные.";
// The end text of a run whose every model file was left out.
inline constexpr const char* MSG_NO_FILES =
    "Файлы не найдены. Все файлы РМ пропущены (причины — в блоке «Предупреждение» ниже).";

// "Затрачено 2 мин 5 сек. (расчетных файлов: 3)." followed by the runner's summary and, when some
// model processes never recorded their end, a line naming them.
std::string compose_end_text(const std::string& clock_text, std::size_t files, const std::string& summary,
                             const std::vector<std::string>& dead_process);

}  // namespace velto
