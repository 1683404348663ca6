#pragma once
// The start-up check that the calculation package of the right bitness is there, run once on the
// stoppable thread "CheckBitRastrWin3Thread".

namespace velto {

// Creates "Astra.Rastr" once. On failure shows "Ошибка COM объект Astra.Rastr" (posted to the GUI
// thread) and raises a ValueError "Ошибка при создании COM объекта Astra.Rastr. Возможно не установлен
// RastrWin3 {32bit|64bit}." with the creation error as its cause.
void checking_bit_depth();

}  // namespace velto
