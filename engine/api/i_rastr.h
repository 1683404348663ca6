#pragma once
// The workspace ("Astra.Rastr"): files, tables, aggregates and the calculations.
// Objects are thread-affine: one workspace is used by one thread.

#include <string>
#include <vector>

#include "engine/api/i_tables.h"
#include "engine/api/rastr_engine_error.h"

namespace velto::engine {

class IRastr {
 public:
  virtual ~IRastr() = default;

  // Files and data.
  virtual void load(LoadMode mode, const std::string& file, const std::string& templ) = 0;
  virtual void save(const std::string& file, const std::string& templ) = 0;
  virtual void new_file(const std::string& templ) = 0;
  virtual ITables& tables() = 0;
  // Aggregate "sum", "max", "min" or "val" of a column over the rows of a selection.
  virtual Value calc(const std::string& fun, const std::string& table, const std::string& column,
                     const std::string& selection) = 0;

  // Calculations.
  virtual int rgm(const std::string& param) = 0;
  virtual void calc_idop(double temperature, double emergency_pct, const std::string& selection) = 0;
  virtual int step_ut(const std::string& param) = 0;
  virtual int ut_param(int code) = 0;
  virtual void ut_form_control() = 0;
  virtual void clear_control() = 0;
  virtual void add_control(long position, const std::string& name) = 0;
  virtual std::vector<double> nonsymm_shunt(const NonsymmShuntArgs& args) = 0;
  virtual void sensiv_start(const std::string& param) = 0;
  virtual void sensiv_back(int kind, double dv, long ip, long iq, long np) = 0;
  virtual void sensiv_write(const std::string& param) = 0;
  virtual void sensiv_end() = 0;
  virtual void ekv(const std::string& param) = 0;

  // While true, a key change through set_z carries over to every referring column.
  virtual bool renum_wp() const = 0;
  virtual void set_renum_wp(bool on) = 0;
  // Name of the implementation, for logs.
  virtual std::string engine_name() const = 0;
};

}  // namespace velto::engine
