#pragma once
// "Calc_Messages": the final messages of a run, read by the run-completion dialog.

#include <string_view>

#include "infrastructure/table_DB/table_db.h"

namespace velto {

struct CalcMessagesDB : BaseTableDB<CalcMessagesDB> {
  static constexpr std::string_view name = "Calc_Messages";
  static constexpr KeyTableCalcMessagesDB key{};

  // Replaces the table by an empty one with the columns "Категория", "Источник", "Сообщение", "Время".
  static void clear_table();
};

}  // namespace velto
