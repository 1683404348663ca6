#pragma once
// The five kinds that search the calculated model: branch currents, transformer power, low and high
// node voltages and section flows.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "domain/with_disable/violations/base_violation.h"

namespace velto::contingency {

class OverloadsI final : public FormattedViolation {
 public:
  OverloadsI();

 protected:
  void add_current_class(const ContingencyModel& model) override;
  std::string format_row(const RowView& row) const override;
  std::string get_violation_title() const override { return "Токовая нагрузка"; }
};

// A transformer's apparent power against Sддн and Sадн. A base permissible current of 0 leaves the
// power limit and its loading of that level empty.
class OverloadsS final : public FormattedViolation {
 public:
  OverloadsS();

 protected:
  void add_current_class(const ContingencyModel& model) override;
  std::string format_row(const RowView& row) const override;
  std::string get_violation_title() const override { return "Нагрузка по мощности"; }
};

class VoltageViolation : public FormattedViolation {
 public:
  using FormattedViolation::FormattedViolation;

 protected:
  void add_current_class(const ContingencyModel& model) override;
  std::string get_violation_title() const override { return "Напряжение"; }
  virtual const char* count_text() const = 0;
  // Whether the limits are upper ones (vras above them breaks them), and the columns of the voltage in
  // percent of each.
  virtual bool upper_limits() const = 0;
  virtual std::vector<std::string> percent_columns() const = 0;
};

class LowVoltages final : public VoltageViolation {
 public:
  LowVoltages();

 protected:
  std::string format_row(const RowView& row) const override;
  const char* count_text() const override { return " точек недопустимого снижения напряжения."; }
  bool upper_limits() const override { return false; }
  std::vector<std::string> percent_columns() const override { return {"otv_min", "otv_min_av"}; }
};

class HighVoltages final : public VoltageViolation {
 public:
  HighVoltages();

 protected:
  std::string format_row(const RowView& row) const override;
  const char* count_text() const override { return " точек недопустимого превышения напряжения."; }
  bool upper_limits() const override { return true; }
  std::vector<std::string> percent_columns() const override { return {"otv_max", "otv_max_av"}; }
};

class OverloadsSection final : public FormattedViolation {
 public:
  OverloadsSection();

 protected:
  void add_current_class(const ContingencyModel& model) override;
  void add_dname(const ContingencyModel& model) override;
  std::string format_row(const RowView& row) const override;
  std::string get_violation_title() const override { return "Загрузка сечения"; }
};

using ViolationFactory = std::function<std::unique_ptr<TypeViolation>()>;

// The kinds searched in a converged regime, in search order, with their names.
const std::vector<std::pair<std::string, ViolationFactory>>& set_class_violation();
// The same kinds by name (NOT_MODELED is not among them); null for another name.
std::unique_ptr<TypeViolation> make_violation(const std::string& name);

}  // namespace velto::contingency
