#pragma once
// Where an exporter reports what the user must learn at the end of a run (for example that the note
// went to a fall-back name). By default that is the run's final-messages collector.

#include <string>

namespace velto::notes {

inline constexpr const char* kNoteMessageSource = "Пояснительная записка";

class FinalMessagesSink {
 public:
  virtual ~FinalMessagesSink() = default;
  // Category "Ошибка", "Предупреждение" or "Информация"; the source names who reports.
  virtual void add(const std::string& category, const std::string& source, const std::string& message) = 0;
};

// The sink that hands messages to CalcMessagesCollector.
FinalMessagesSink& run_final_messages();

}  // namespace velto::notes
