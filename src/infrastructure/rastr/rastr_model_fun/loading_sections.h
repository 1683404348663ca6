#pragma once
// Brings the active power flow of one section (.sch) to a target by changing the load or the
// generation of the elements marked in the model, in proportion and guided by the sensitivities of
// the section flow to the nodal injections, recalculating the regime after every change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"

namespace velto::rastr {

class RastrModel;

// Named parameters ns, p_new (a number, "pmax" or "pmin") and method ("pn" or "pg"); others are
// ignored. Whether the flow reached the target within LoadingSectionBase::ACCURACY.
bool loading_section(RastrModel& rm, const ParameterDict& parameters);

class LoadingSectionBase {
 public:
  static constexpr int MAX_CYCLE = 30;  // passes 1 to MAX_CYCLE - 1
  static constexpr double ACCURACY = 0.5;  // MW
  static constexpr double DR_P_MIN = 0.01;
  static constexpr double DR_P_SUM_MIN = 1e-06;
  static constexpr const char* CHOICE_NODE = "sel&!sta";

  // The section must be in the model's sechen table exactly once.
  LoadingSectionBase(RastrModel& rm, const std::string& ns);
  virtual ~LoadingSectionBase() = default;

  bool loading_section(const std::string& p_new);

  void init_p_new(const std::string& p_new);
  double psech() const;
  void calc_sensiv();
  bool test_dr_p();
  virtual void preparation() {}
  // Changes the model by the deviation of the flow; false when it cannot.
  virtual bool change_values_in_rm(double deviation) = 0;
  // Prefix of the node selection in the test of sensitivities.
  virtual std::string choice_node_add() const = 0;
  virtual std::string method_text() const = 0;

  RastrModel* rm;
  std::int64_t ns;
  long i_ns;
  std::string name_ns;
  double p_new = 0.0;
};

class LoadingSectionPN : public LoadingSectionBase {
 public:
  LoadingSectionPN(RastrModel& rm, const std::string& ns);
  bool change_values_in_rm(double deviation) override;
  std::string choice_node_add() const override { return ""; }
  std::string method_text() const override { return "pn"; }
};

// A generator row or a generator node whose power the generation variant moves.
class ObjectGeneration {
 public:
  struct Info {
    std::string name;
    double pg_min = 0;
    double pg_max = 0;
    std::int64_t ny = 0;
    double dr_p = 0;
  };

  ObjectGeneration(RastrModel& rm, std::string table, std::string key_column, std::string power_column,
                   std::int64_t key, long i);
  virtual ~ObjectGeneration() = default;

  // Refreshes the state, the power and the reserves up and down.
  void reserve_p();
  // Moves the power by the object's direction and ratio, corrected to its limits.
  void change_generation();
  double _pg_correction(double pg_new) const;
  virtual std::string text() const = 0;

  RastrModel* rm;
  std::string table;
  std::string key_column;
  std::string power_column;
  std::int64_t key;
  long i;
  Info info;
  std::int64_t sta = 0;
  double pg = 0;
  double reserve_p_up = 0;
  double reserve_p_down = 0;
  std::string direction;
  double ratio = 0;

 protected:
  // dr_p of the object's node, read from the node table.
  void read_dr_p();
  std::string selection() const;
};

class Gen : public ObjectGeneration {
 public:
  Gen(RastrModel& rm, std::int64_t num, long i);
  std::string text() const override;
};

class NodeGen : public ObjectGeneration {
 public:
  NodeGen(RastrModel& rm, std::int64_t ny, long i);
  std::string text() const override;
};

class LoadingSectionPG : public LoadingSectionBase {
 public:
  LoadingSectionPG(RastrModel& rm, const std::string& ns);
  void preparation() override;
  bool change_values_in_rm(double deviation) override;
  std::string choice_node_add() const override { return "tip>1 &"; }
  std::string method_text() const override { return "pg"; }

  std::vector<std::unique_ptr<ObjectGeneration>> set_gen;
};

}  // namespace velto::rastr
