#include "application/modules/end_text.h"

namespace velto {

std::string compose_end_text(const std::string& clock_text, std::size_t files, const std::string& summary,
                             const std::vector<std::string>& dead_process) {
  std::string text = clock_text + " (расчетных файлов: " + std::to_string(files) + ")." + summary;
  if (dead_process.empty()) return text;
  text += "\nНе удалось зафиксировать ошибки в файлах: ";
  for (std::size_t i = 0; i < dead_process.size(); ++i) text += (i ? ", " : "") + dead_process[i];
  return text + ".";
}

}  // namespace velto
