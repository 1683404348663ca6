#pragma once
// The first-start question whether the program's own fields should be added to the RastrWin3
// templates. Asked only on Windows.

namespace velto::gui {

void offer_first_start_template_config();

}  // namespace velto::gui
