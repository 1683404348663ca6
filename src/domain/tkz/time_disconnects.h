#pragma once
// The default clearing time of a fault by the nominal voltage class (the user settings' section tkz:
// time_kz_35 … time_kz_500, read at each call).

namespace velto::tkz {

// 500 kV and above: time_kz_500; 35 kV and below (and no voltage): time_kz_35; otherwise the first
// class of 110, 150, 220, 330, 500 kV not below uhom. A value that is not a number raises the
// ValueError "Не удалось определить время отключения по умолчанию для [{uhom}]".
double time_disconnects(double uhom);

}  // namespace velto::tkz
