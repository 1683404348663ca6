#pragma once
// The four kinds of edit sheet. A handler does its whole work in its constructor and keeps nothing.

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace velto::xlsx {
class Worksheet;
}
namespace velto::rastr {
class RastrModel;
}

namespace velto::cor_xl {

struct BaseEditExcel {
  BaseEditExcel(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet) : rm(rm), wb_sheet(wb_sheet) {}
  rastr::RastrModel& rm;
  const xlsx::Worksheet& wb_sheet;
};

// One import from another model file per row from 3.
struct ImportRM : BaseEditExcel {
  static constexpr std::string_view recognize_name = "Параметры импорта из файлов RastrWin";
  ImportRM(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet);
};

// One text command per row from 3.
struct EditTxt : BaseEditExcel {
  static constexpr std::string_view recognize_name = "Выполнить изменение модели по строкам";
  EditTxt(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet);
};

// The sheet's data written into one package table in one call.
struct ImportTabl : BaseEditExcel {
  static constexpr std::string_view recognize_name = "Имя таблицы:";
  ImportTabl(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet);
};

// Fields of elements changed by key, column by column, for the models a column applies to. A1 holds
// the operation code (CALC_OPERATIONS).
struct EditTabl : BaseEditExcel {
  static constexpr std::string_view recognize_name = "Таблица изменений";
  EditTabl(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet);
};

struct CalcOperation {
  int code;
  std::string_view sign;
};
// 1 replace, 2 add, 3 subtract, 0 multiply.
inline constexpr std::array<CalcOperation, 4> CALC_OPERATIONS{{{1, "ЗАМЕНИТЬ"}, {2, "+"}, {3, "-"}, {0, "*"}}};

struct SheetKind {
  std::string_view recognize_name;
  std::function<void(rastr::RastrModel&, const xlsx::Worksheet&)> run;
};
// The handlers by their A1 text, in this order.
const std::array<SheetKind, 4>& ALL_CLASS_SHEETS();

// Whether a row-1 cell of a change table applies to the model: any "|" alternative that is the
// model's stem or "*", a condition in braces that holds, or "*[years][season][max_min][tags]" that the
// model's standard name meets.
bool column_applies(rastr::RastrModel& rm, std::string_view specification);

}  // namespace velto::cor_xl
