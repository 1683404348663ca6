#pragma once
// The records handed to the result options: at construction (which run part, which model, which
// panel) and to each option operation (what the situation or the end of the run holds). They carry
// program objects by pointer; the caller keeps them alive for the option's lifetime.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "application/task/data_panel.h"
#include "core/value/value.h"

namespace velto {

class ManagerGoTask;
class Breach;
class LoadDataCalc;
namespace notes {
class AppendixManager;
}
namespace rastr {
class RastrModelGOST;
}

struct BaseOptionKwargs {
  const ManagerGoTask* KEY_MANAGER = nullptr;  // the panel tasks of the run part (required)
  std::optional<DataPanel> data_panel;         // the option's panel, filled in by the option manager

  // ValidationError when KEY_MANAGER is missing.
  void validate() const;
};

struct ChildProcessOptionKwargs : BaseOptionKwargs {
  rastr::RastrModelGOST* KEY_RM = nullptr;      // the model of the model process (required)
  rastr::RastrModelGOST* KEY_RM_RGM = nullptr;  // a second model, absent by default

  // ValidationError when KEY_MANAGER or KEY_RM is missing.
  void validate() const;
};

struct EndMainProcessOptionKwargs : BaseOptionKwargs {
  LoadDataCalc* LOAD_DATA_CALC = nullptr;               // the loaded data of the run's work database
  notes::AppendixManager* APPENDIX_MANAGER = nullptr;  // the appendices of the explanatory notes
};

// One calculated situation.
struct ChildProcessControlContext {
  std::optional<bool> KEY_RM_RGM;                  // true when the regime converged; unset when unknown
  const Breach* KEY_BREACH = nullptr;              // the violations found (required)
  std::map<std::string, Value> combinations_info;  // the combination as stored in "Combinations"

  // ValidationError when KEY_BREACH is missing.
  void validate() const;
};

// One corrective action step.
struct ChildProcessActionContext {
  const Breach* KEY_BREACH = nullptr;  // the violations after the action (required)

  void validate() const;
};

// A drawing made during the run: (rm_id, comb_id, action_id).
using CalcDrawingId = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

struct EndMainProcessContext {
  LoadDataCalc* load_data_calc = nullptr;
  notes::AppendixManager* appendix_manager = nullptr;
  std::optional<DataPanel> data_panel_drawings;         // the panel "Расчёты в графическом виде"
  std::vector<std::filesystem::path> additional_files;  // files of the panels "Загрузка файла формата RastrWin3"
  std::optional<std::set<CalcDrawingId>> calc_drawing_ids;
};

}  // namespace velto
