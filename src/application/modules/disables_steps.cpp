/*
 * Holds the process-wide slot through which the calc and static runners reach their outage steps.
 * The slot starts with an implementation that throws from every working step, install swaps in
 * another one, and installed hands out a shared reference to the current one.
 */
#include "application/modules/disables_steps.h"

#include <atomic>

#include "core/error/missing_module.h"

namespace velto {
namespace {

// Each step names the part of the program that is not available in this build.
class MissingDisablesSteps final : public IDisablesSteps {
 public:
  void set_breach_settings() override { refuse("поиск нарушений допустимых параметров"); }
  void voltage_fix_frame(rastr::RastrModelGOST&) override {
    refuse("проверка параметров РМ (пределы напряжения узлов)");
  }
  void collect_allowed_values(rastr::RastrModelGOST&, ManagerGoTask&) override {
    refuse("сбор допустимых значений контролируемых элементов");
  }
  void collect_balance_power(rastr::RastrModelGOST&, ManagerGoTask&) override { refuse("баланс мощности из РМ"); }
  void run_outages(rastr::RastrModelGOST&, ManagerGoTask&, const TaskAll&, SaveInfo&) override {
    refuse("расчет схемно-режимных ситуаций");
  }
  void end_main_process(ManagerGoTask&) override { refuse("обработка результатов расчета СРС"); }
  // Returns empty text instead of throwing, so asking for the addition to the end text does not
  // itself end a run.
  std::string filter_info() override { return {}; }

 private:
  [[noreturn]] static void refuse(const std::string& what) { throw_missing_module(what); }
};

// A local static is created on first use, so install can be called from any start-up code without
// depending on initialization order between source files.
std::shared_ptr<IDisablesSteps>& slot() {
  static std::shared_ptr<IDisablesSteps> steps = std::make_shared<MissingDisablesSteps>();
  return steps;
}

}  // namespace

namespace disables_steps {

void install(std::shared_ptr<IDisablesSteps> steps) {
  std::atomic_store(
      &slot(), steps ? std::move(steps) : std::shared_ptr<IDisablesSteps>(std::make_shared<MissingDisablesSteps>()));
}

// Pairs with the atomic store in install. The caller receives its own shared_ptr, so steps
// replaced meanwhile stay alive until that caller lets go.
std::shared_ptr<IDisablesSteps> installed() { return std::atomic_load(&slot()); }

}  // namespace disables_steps
}  // namespace velto
