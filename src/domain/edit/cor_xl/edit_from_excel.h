#pragma once
// Changes one loaded model by the sheets of a workbook the user prepared. Cell A1 of each sheet names
// its kind: imports from other model files, text command rows, a table written into a package
// table, or a table of changes by element key and field (A1 an operation code).

#include <string>

namespace velto::rastr {
class RastrModel;
}

namespace velto {

// `sheets`: "*" (every sheet without "#" in its name) or bracketed names "[Лист1][Лист2]". A failing
// sheet ends the edit with "Ошибка выполнения задания листа {sheet} книги {workbook}: {reason}".
void edit_from_excel(rastr::RastrModel& rm, const std::string& excel_file_name, const std::string& sheets);

}  // namespace velto
