#pragma once
// The model objects of the contingency modules: RastrModelGostCalc for steady-state regimes, and
// RastrModelGostCalcStatic for static stability, which also drives the loading trajectory.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "vocabulary/constants/loading_codes.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"

namespace velto::rastr {

class RastrModelGostCalc : public RastrModelGOST, public MixinDataSaveRm {
 public:
  explicit RastrModelGostCalc(const std::filesystem::path& path) : RastrModelGOST(path), MixinDataSaveRm(static_cast<RastrModel&>(*this)) {}
  std::string class_name() const override { return "RastrModelGostCalc"; }
};

// The answer of one loading parameter.
using UtAnswer = std::variant<ControlValues, ControlAdd, UtType, UtStatus>;

class RastrModelGostCalcStatic : public RastrModelGOST, public MixinDataSaveRmForStatic {
 public:
  explicit RastrModelGostCalcStatic(const std::filesystem::path& path)
      : RastrModelGOST(path), MixinDataSaveRmForStatic(static_cast<RastrModel&>(*this)) {}

  // The amplitude of irregular active-power fluctuations, MW, and the number ns of the controlled
  // section; set by the static-stability parameter task.
  std::optional<double> irregular_fluctuations_p;
  std::optional<std::int64_t> section_number;

  // One loading step ("z"), or the set-up of the loading ("i", no step).
  StepUpCode step_ut(const std::string& parameter);
  // One loading parameter; ValueError "Неизвестный параметр: {parameter}" for another code.
  UtAnswer ut_settings(UtSettings parameter);

  std::string class_name() const override { return "RastrModelGostCalcStatic"; }
};

}  // namespace velto::rastr
