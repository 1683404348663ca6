/*
 * Composes the closing text of a run and adds a second line only when dead processes are given.
 */
#include "application/modules/end_text.h"

#include "core/text/strings.h"

namespace velto {

std::string compose_end_text(const std::string& clock_text, std::size_t files, const std::string& summary,
                             const std::vector<std::string>& dead_process) {
  // The summary follows the full stop directly, so it must bring its own separator.
  std::string text = clock_text + " (расчетных файлов: " + std::to_string(files) + ")." + summary;
  if (dead_process.empty()) return text;
  return text + "\nНе удалось зафиксировать ошибки в файлах: " + text::join(dead_process, ", ") + ".";
}

}  // namespace velto
