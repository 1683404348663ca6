#pragma once
// The runners of the model modules, and the one that carries out a model process of each.

#include <memory>
#include <string>

#include "application/modules/common_module_source_rm.h"

namespace velto {

class EditModule final : public CommonModuleSourceRM {
 public:
  explicit EditModule(TaskAll task);
  EditModule(TaskAll task, InModelProcess tag);
};

class TKZModule final : public CommonModuleSourceRM {
 public:
  explicit TKZModule(TaskAll task);
  TKZModule(TaskAll task, InModelProcess tag);

 protected:
  // The short-circuit note, when its panel is enabled.
  void loc_end_main_process(ManagerGoTask& manager) override;
};

// The outage modules: each model is calculated through its outage situations.
class DisablesModule : public CommonModuleSourceRM {
 protected:
  using CommonModuleSourceRM::CommonModuleSourceRM;

  void loc_end_process(rastr::RastrModel& rm, ManagerGoTask& manager) override;
  void loc_end_main_process(ManagerGoTask& manager) override;
  std::string _paste_in_end_info() override;
};

class CalcModule final : public DisablesModule {
 public:
  explicit CalcModule(TaskAll task);
  CalcModule(TaskAll task, InModelProcess tag);
};

class StaticModule final : public DisablesModule {
 public:
  explicit StaticModule(TaskAll task);
  StaticModule(TaskAll task, InModelProcess tag);
};

// The runner of a model module in a model process; KeyError for a mark without model files.
std::unique_ptr<CommonModuleSourceRM> make_model_module_in_process(const std::string& mark, TaskAll task);

}  // namespace velto
