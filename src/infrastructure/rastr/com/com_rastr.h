#pragma once
// The RastrWin3 workspace "Astra.Rastr" over COM: every call of the automation surface passed on by
// name, COM values converted, failures raised as the engine error.

#include <memory>

#include "core/office/com/automation_object.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/com/com_table.h"

namespace velto::rastr::com {

class ComRastr final : public engine::IRastr {
 public:
  // `keep_alive` lives as long as the workspace and goes last (the thread's COM initialisation).
  explicit ComRastr(std::shared_ptr<AutomationObject> workspace, std::shared_ptr<void> keep_alive = {});

  void load(engine::LoadMode mode, const std::string& file, const std::string& templ) override;
  void save(const std::string& file, const std::string& templ) override;
  void new_file(const std::string& templ) override;
  engine::ITables& tables() override { return tables_; }
  engine::Value calc(const std::string& fun, const std::string& table, const std::string& column,
                     const std::string& selection) override;

  int rgm(const std::string& param) override;
  void calc_idop(double temperature, double emergency_pct, const std::string& selection) override;
  int step_ut(const std::string& param) override;
  int ut_param(int code) override;
  void ut_form_control() override;
  void clear_control() override;
  void add_control(long position, const std::string& name) override;
  std::vector<double> nonsymm_shunt(const engine::NonsymmShuntArgs& args) override;
  void sensiv_start(const std::string& param) override;
  void sensiv_back(int kind, double dv, long ip, long iq, long np) override;
  void sensiv_write(const std::string& param) override;
  void sensiv_end() override;
  void ekv(const std::string& param) override;

  bool renum_wp() const override;
  void set_renum_wp(bool on) override;
  std::string engine_name() const override { return "Astra.Rastr (COM)"; }

  // The COM object itself, for the graphics component that reads from it.
  const std::shared_ptr<AutomationObject>& automation_object() const { return workspace_; }

 private:
  AutomationValue call(const char* method, const std::vector<AutomationValue>& arguments = {});
  int code_of(const char* method, const std::vector<AutomationValue>& arguments);

  std::shared_ptr<void> keep_alive_;
  std::shared_ptr<AutomationObject> workspace_;
  ComTables tables_;
};

}  // namespace velto::rastr::com
