#pragma once
// The records of one loading of a section along its trajectory: the static-stability limit
// ("Загрузка сечения") and the first current (HIGH_I) and low-voltage (LOW_U) limitation met, each
// with its limit flow and its permissible flow, and their texts for the model's log.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/constants/level_control.h"

namespace velto::rastr {
class RastrModelGostCalcStatic;
}
namespace velto::contingency {
class TypeViolation;
}

namespace velto::static_stability {

class BaseDataResultStatic {
 public:
  // Looks up the model's section in "sechen" (exactly one row of its number) and takes its flow.
  BaseDataResultStatic(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level);
  virtual ~BaseDataResultStatic() = default;

  // The criterion name the record is registered under.
  virtual std::string criterion() const = 0;
  // At the end of the loading.
  virtual void end_ut() {}
  // Rounded to 2 decimals; none without a (non-zero) limit flow.
  virtual std::optional<double> p_acceptable() const = 0;
  virtual std::string get_info() const = 0;

  CalcNameDTN level() const { return level_; }
  std::optional<double> irregular_fluctuations_p() const { return dp_nk_; }
  double p_start() const { return p_start_; }
  std::optional<double> p_ultimate() const { return p_ultimate_; }
  // The section flow now, rounded to 2 decimals.
  double current_psech() const;
  // "\nЗагрузка сечения {name} [{ns}]:\n".
  std::string title() const;

 protected:
  // "в нормальной схеме" at ДДТН, "в послеаварийной схеме" at АДТН.
  std::string scheme_text() const;

  rastr::RastrModelGostCalcStatic* rm_;
  CalcNameDTN level_;
  long section_row_;
  std::optional<double> dp_nk_;
  double p_start_ = 0.0;
  std::optional<double> p_ultimate_;
};

// The limit of static stability: the flow at the end of the loading.
class DataStaticP final : public BaseDataResultStatic {
 public:
  using BaseDataResultStatic::BaseDataResultStatic;
  static constexpr const char* CRITERION = "Загрузка сечения";
  std::string criterion() const override { return CRITERION; }
  // The loading ended short of the limit (its steps used up, or refused): no limit flow is taken,
  // the texts say «предел не достигнут».
  void limit_not_reached() { limit_reached_ = false; }
  bool limit_reached() const { return limit_reached_; }
  void end_ut() override;
  // P_ultimate × k − ΔPнк, k = 0.8 at ДДТН, 0.92 at АДТН.
  std::optional<double> p_acceptable() const override;
  double reserve_coefficient() const;
  std::string get_info() const override;

 private:
  bool limit_reached_ = true;
};

// A limitation met during the loading, with the limiting elements. Its limit flow is the flow of the
// last step still within the criterion; a criterion broken at the start of the loading has no
// permissible flow at all.
class DataStaticLimitation : public BaseDataResultStatic {
 public:
  DataStaticLimitation(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level, const contingency::TypeViolation& violation);
  // P_ultimate − ΔPнк; none when the start already broke the criterion.
  std::optional<double> p_acceptable() const override;
  std::string get_info() const override;

  // The flow of the last step within the criterion (rounded to 2 decimals); none: the criterion was
  // broken at the start, whose flow becomes the limit.
  void set_last_within(std::optional<double> flow);
  bool broken_at_start() const { return broken_at_start_; }

  const std::string& limiting_elements() const { return limiting_elements_; }
  const std::string& limit() const { return limit_; }

 protected:
  // "по критерию токовой загрузки" or "по критерию уровня напряжения".
  virtual std::string criterion_text() const = 0;
  // The symbol of the limit flow in the permissible-flow line: "Pток", "PU".
  virtual std::string limit_symbol() const = 0;

 private:
  std::string limiting_elements_;
  std::string limit_;
  bool broken_at_start_ = false;
};

class DataStaticI final : public DataStaticLimitation {
 public:
  using DataStaticLimitation::DataStaticLimitation;
  static constexpr const char* CRITERION = "HIGH_I";
  std::string criterion() const override { return CRITERION; }

 protected:
  std::string criterion_text() const override { return "по критерию токовой загрузки"; }
  std::string limit_symbol() const override { return "Pток"; }
};

class DataStaticU final : public DataStaticLimitation {
 public:
  using DataStaticLimitation::DataStaticLimitation;
  static constexpr const char* CRITERION = "LOW_U";
  std::string criterion() const override { return CRITERION; }

 protected:
  std::string criterion_text() const override { return "по критерию уровня напряжения"; }
  std::string limit_symbol() const override { return "PU"; }
};

// The record kinds of a violation criterion, by criterion name ("HIGH_I", "LOW_U").
using LimitationFactory = std::function<std::unique_ptr<BaseDataResultStatic>(
    rastr::RastrModelGostCalcStatic&, CalcNameDTN, const contingency::TypeViolation&)>;
const std::map<std::string, LimitationFactory, std::less<>>& limitation_records();

// The result of one loading: the stability record first, the limitations in the order found.
class ManagerDataResultStatic {
 public:
  using Key = std::pair<std::string, CalcNameDTN>;

  // Creates the stability record.
  ManagerDataResultStatic(rastr::RastrModelGostCalcStatic& rm, CalcNameDTN level);

  // A record of an existing (criterion, level) replaces it in place.
  void add(std::unique_ptr<BaseDataResultStatic> record);
  // The situation's regime does not exist (its calculation did not converge): nothing was loaded,
  // and the texts say so instead of giving the flows of a diverged regime.
  void set_not_existing() { exists_ = false; }
  bool exists() const { return exists_; }
  void ut_end();
  // The stability record, always the first.
  DataStaticP& stability();
  // The texts of the records in order; logged with `print_info`.
  std::string get_info(bool print_info = false) const;

  const std::vector<std::pair<Key, std::unique_ptr<BaseDataResultStatic>>>& records() const { return records_; }
  const BaseDataResultStatic* find(const std::string& criterion) const;
  CalcNameDTN level() const { return level_; }
  rastr::RastrModelGostCalcStatic& rm() const { return *rm_; }

 private:
  rastr::RastrModelGostCalcStatic* rm_;
  CalcNameDTN level_;
  std::vector<std::pair<Key, std::unique_ptr<BaseDataResultStatic>>> records_;
  bool exists_ = true;
};

// The loadings are not stored: the model's log holds them.
struct DataResultStaticCollection {
  static void save_to_db(const std::string& /*path_db*/, const ManagerDataResultStatic& /*result*/,
                         const std::vector<std::pair<std::string, std::string>>& /*info_action*/) {}
  static void load_from_db() {}
};

}  // namespace velto::static_stability
