#pragma once
// A workspace for model tests: an embedded workspace underneath, with the calculations that a test
// wants to script answered from lists and recorded.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/calculations/engine_calculations.h"
#include "engine/workspace/workspace.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"

namespace velto::rastr::test {

class ScriptedRastr : public engine::IRastr {
 public:
  std::unique_ptr<engine::Workspace> inner = std::make_unique<engine::Workspace>(engine::engine_calculations());
  std::deque<int> rgm_answers;       // popped per call; the real calculation when empty
  std::deque<int> ut_param_answers;  // the same for ut_Param
  std::vector<std::string> rgm_calls;
  std::vector<double> idop_temperatures;
  int loads = 0;
  // Called at every load, save and new file with the call's name.
  std::function<void(const std::string&)> on_file_call = [](const std::string&) {};

  void load(engine::LoadMode mode, const std::string& file, const std::string& templ) override {
    ++loads;
    on_file_call("load");
    inner->load(mode, file, templ);
  }
  void save(const std::string& file, const std::string& templ) override {
    on_file_call("save");
    inner->save(file, templ);
  }
  void new_file(const std::string& templ) override {
    on_file_call("new_file");
    inner->new_file(templ);
  }
  engine::ITables& tables() override { return inner->tables(); }
  Value calc(const std::string& fun, const std::string& table, const std::string& column,
             const std::string& selection) override {
    return inner->calc(fun, table, column, selection);
  }
  int rgm(const std::string& param) override {
    rgm_calls.push_back(param);
    if (rgm_answers.empty()) return inner->rgm(param);
    const int answer = rgm_answers.front();
    rgm_answers.pop_front();
    return answer;
  }
  void calc_idop(double temperature, double emergency_pct, const std::string& selection) override {
    idop_temperatures.push_back(temperature);
    inner->calc_idop(temperature, emergency_pct, selection);
  }
  int step_ut(const std::string& param) override { return inner->step_ut(param); }
  int ut_param(int code) override {
    if (ut_param_answers.empty()) return inner->ut_param(code);
    const int answer = ut_param_answers.front();
    ut_param_answers.pop_front();
    return answer;
  }
  void ut_form_control() override { inner->ut_form_control(); }
  void clear_control() override { inner->clear_control(); }
  void add_control(long position, const std::string& name) override { inner->add_control(position, name); }
  std::vector<double> nonsymm_shunt(const engine::NonsymmShuntArgs& args) override {
    return inner->nonsymm_shunt(args);
  }
  void sensiv_start(const std::string& param) override { inner->sensiv_start(param); }
  void sensiv_back(int kind, double dv, long ip, long iq, long np) override { inner->sensiv_back(kind, dv, ip, iq, np); }
  void sensiv_write(const std::string& param) override { inner->sensiv_write(param); }
  void sensiv_end() override { inner->sensiv_end(); }
  void ekv(const std::string& param) override { inner->ekv(param); }
  bool renum_wp() const override { return inner->renum_wp(); }
  void set_renum_wp(bool on) override { inner->set_renum_wp(on); }
  std::string engine_name() const override { return "scripted " + inner->engine_name(); }
};

// Gives the model a scripted workspace with its tables, so that the model never starts the package
// itself; answers the script for the test to fill and read.
inline ScriptedRastr& install_scripted_rastr(RastrModel& rm) {
  auto scripted = std::make_unique<ScriptedRastr>();
  ScriptedRastr& script = *scripted;
  rm.rastr = std::move(scripted);
  rm.tb = std::make_unique<RastrTablesFunPlus>(*rm.rastr);
  rm.skey = std::make_shared<ShortKeyTables>(rm);
  return script;
}

}  // namespace velto::rastr::test
