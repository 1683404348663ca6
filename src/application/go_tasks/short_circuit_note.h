#pragma once
// What the tkz runner asks of the task of the panel "Пояснительная записка (ТКЗ)" at the end of a
// run: the short-circuit explanatory note built from the end-of-run manager. The note's task class
// implements it.

namespace velto {

class ManagerGoTask;

class IShortCircuitNote {
 public:
  virtual ~IShortCircuitNote() = default;
  virtual void generate_note(ManagerGoTask& manager) = 0;
};

}  // namespace velto
