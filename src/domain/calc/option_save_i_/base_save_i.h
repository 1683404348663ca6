#pragma once
// The collector interface of the equipment-selection currents: fed after every calculated situation
// of a model's child process, flushed into the work database at the model's end.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/value/value.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace rastr {
class RastrModelGOST;
}

// What a collector gets per situation.
struct SaveIArguments {
  // The situation's combination record ("Кол. откл. эл." among its fields); none when missing.
  std::optional<std::map<std::string, Value>> combinations;
  // ONLY_CHOICE_EQUIPMENT of the panel: only situations that call for grid construction.
  bool only_choice_equipment = true;
};

class BaseSaveI {
 public:
  virtual ~BaseSaveI() = default;
  virtual void for_control(rastr::RastrModelGOST& rm, const SaveIArguments& arguments) = 0;
  virtual void save_result_process(rastr::RastrModelGOST& rm) = 0;
};

namespace save_i_detail {
// The source of the collectors' final messages: the panel.
inline constexpr std::string_view kSaveISource = enum_value(NamePanelOptionsCalc::PIVOT_CONTROL);
// The code ("Номер СРС") of the situation being collected, from the model code and the current ids.
std::string current_situation_code(const rastr::RastrModelGOST& rm);
// "Кол. откл. эл." of the record; nullopt (logged "Отсутствует информация о СРС") without a record.
std::optional<std::size_t> count_disable(const SaveIArguments& arguments);
// Whether the standard asks for grid construction in the situation; a skipped situation is logged.
bool needs_construction(const rastr::RastrModelGOST& rm, std::size_t count);
}  // namespace save_i_detail

}  // namespace velto
