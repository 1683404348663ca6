#pragma once
// The calculations of a workspace are plugged in from above: the workspace is made with the hooks
// its creator fills (engine/calculations/engine_calculations.h holds every module of the engine), so
// the workspace knows no calculation module. An entry left empty raises "... не реализован ..." when
// called.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/api/rastr_types.h"

namespace velto::engine {

class Table;
class Workspace;

struct CalculationHooks {
  std::function<int(Workspace&, const std::string& param)> rgm;
  std::function<void(Workspace&, double temperature, double emergency_pct, const std::string& selection)> calc_idop;
  std::function<int(Workspace&, const std::string& param)> step_ut;
  std::function<int(Workspace&, int code)> ut_param;
  std::function<void(Workspace&)> ut_form_control;
  std::function<void(Workspace&)> clear_control;
  std::function<void(Workspace&, long position, const std::string& name)> add_control;
  std::function<std::vector<double>(Workspace&, const NonsymmShuntArgs&)> nonsymm_shunt;
  std::function<void(Workspace&, const std::string& param)> sensiv_start;
  std::function<void(Workspace&, int kind, double dv, long ip, long iq, long np)> sensiv_back;
  std::function<void(Workspace&, const std::string& param)> sensiv_write;
  std::function<void(Workspace&)> sensiv_end;
  std::function<void(Workspace&, const std::string& param)> ekv;
  // Asked before a file's load takes effect: the fault of the loaded data that no calculation can
  // take, which refuses the file. `table` gives a table as the load leaves it, null for one the
  // file does not bring. Empty: every file is taken.
  std::function<std::optional<std::string>(const std::function<const Table*(std::string_view name)>& table)>
      refused_data;
};

}  // namespace velto::engine
