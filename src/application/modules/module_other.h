#pragma once
// The runner of the `other` module: its panel tasks run one after another in the calling thread,
// without model files. Its run folder lies under "other" in the program's working folder (the
// task's source is the default, empty one).

#include <string>

#include "application/modules/base_module.h"

namespace velto {

class ModuleNotSourceRM : public BaseModule {
 public:
  // The clock's text alone; a stop answers "Выполнение прервано пользователем.".
  std::string run() override;

 protected:
  using BaseModule::BaseModule;

 private:
  std::string run_steps();
};

class ModuleOther final : public ModuleNotSourceRM {
 public:
  explicit ModuleOther(TaskAll task);
};

}  // namespace velto
