#pragma once
// Reactive compensation devices switched by voltage set points: a shunt reactor goes off when the
// controlled voltage is too low and on when it is too high, a capacitor bank the other way. A device
// is a node of its own (no load, no generation, a shunt) on exactly one branch; its task is the
// node field AutoBsh ("umin-umax; control node"), else defaults by nominal voltage.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace velto::rastr {

class RastrModel;

class SKRM {
 public:
  SKRM(RastrModel& rm, std::int64_t ny, std::string name_node, std::int64_t ny_adjacency, std::int64_t ny_control,
       double umin_setpoint, double umax_setpoint);
  virtual ~SKRM() = default;

  virtual std::string name() const = 0;
  virtual std::string class_name() const = 0;
  // Whether switching this device raises the controlled voltage.
  virtual bool can_u_up() const = 0;
  bool can_u_down() const { return !can_u_up(); }
  double get_vras() const;
  bool state_disabled() const;

  // Switches the device when the controlled voltage is outside its set points; the report, or "".
  std::string run();

  // "{name} в узле {name_node} [{ny}]" and the same with the set points and the control node.
  std::string text() const;
  std::string long_text() const;

  std::int64_t ny;
  std::string name_node;
  std::int64_t ny_adjacency;
  std::int64_t ny_control;
  double umin_setpoint;
  double umax_setpoint;
  long index;
  long index_control;

 protected:
  // A switching: its report and whether the regime after it converged.
  struct Switched {
    std::string text;
    bool converged;
  };
  virtual Switched action_u_up() = 0;
  virtual Switched action_u_down() = 0;
  Switched disable();
  Switched enable();

 private:
  std::string action_below_setpoint(double old_voltage);
  std::string action_up_setpoint(double old_voltage);

  RastrModel* rm_;
};

// Shunt reactor: switching it off raises the voltage.
class SHR : public SKRM {
 public:
  using SKRM::SKRM;
  std::string name() const override { return "ШР"; }
  std::string class_name() const override { return "SHR"; }
  bool can_u_up() const override { return !state_disabled(); }

 protected:
  Switched action_u_up() override { return disable(); }
  Switched action_u_down() override { return enable(); }
};

// Capacitor bank: switching it on raises the voltage.
class BSK : public SKRM {
 public:
  using SKRM::SKRM;
  std::string name() const override { return "БСК"; }
  std::string class_name() const override { return "BSK"; }
  bool can_u_up() const override { return state_disabled(); }

 protected:
  Switched action_u_up() override { return enable(); }
  Switched action_u_down() override { return disable(); }
};

using SKRMFactory = std::function<std::unique_ptr<SKRM>(RastrModel&, std::int64_t ny, std::string name_node,
                                                        std::int64_t ny_adjacency, std::int64_t ny_control,
                                                        double umin, double umax)>;
// The device classes by name.
const std::map<std::string, SKRMFactory>& set_ku();

class BuilderKU {
 public:
  static constexpr const char* SELECTION = "pn=0&qn=0&pg=0&qg=0&bsh!=0";

  explicit BuilderKU(bool work = true) : work(work) {}

  // Finds the devices among the device nodes (narrowed by the caller's node selection); with
  // `only_auto_bsh` only those whose AutoBsh is filled.
  void auto_shunt_rec(RastrModel& rm, const std::string& selection = "", bool only_auto_bsh = false);
  // Runs each device found once; their reports joined by blanks.
  std::string switching();

  // (umin, umax, control node) of an AutoBsh text; zeros for what it does not give.
  static std::tuple<double, double, std::int64_t> recognize(const std::string& auto_bsh);
  // (umin, umax) by nominal voltage.
  static std::pair<double, double> default_u_max_min(double uhom);

  bool work;
  std::string AutoBsh = "AutoBsh";
  std::string selection = SELECTION;
  std::vector<std::unique_ptr<SKRM>> all_KU;
  RastrModel* rm = nullptr;
};

}  // namespace velto::rastr
