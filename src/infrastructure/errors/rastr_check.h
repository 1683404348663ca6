#pragma once
// The start-up check that the calculation package of the right bitness is there, run once on the
// stoppable thread "CheckBitRastrWin3Thread".

#include <functional>
#include <memory>

namespace velto {

class StoppableThread;

// Creates "Astra.Rastr" once (`create_workspace`; by default the engine's own creation). On failure says so
// in an error box "Ошибка COM объект Astra.Rastr" (posted to the GUI thread) and raises a ValueError
// "Ошибка при создании COM объекта Astra.Rastr. Возможно не установлен RastrWin3 {32bit|64bit}." with the
// creation error as its cause.
void checking_bit_depth(const std::function<void()>& create_workspace = {});

// Starts the check on "CheckBitRastrWin3Thread". The check has told the user of its failure itself: the
// thread only logs it, so the user reads it once and never the thread's name.
std::shared_ptr<StoppableThread> start_checking_bit_depth(std::function<void()> create_workspace = {});

}  // namespace velto
