#pragma once
// Parsed names of grid objects: the voltages written in a name, the short name without kind word and
// voltages, the display name and, for a power line, the objects at its ends. Names of one kind compare
// by a fuzzy equality that lets objects from several sources be taken for one.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/grid/name_similarity.h"

namespace velto::grid {

class EnergyObjectName {
 public:
  explicit EnergyObjectName(std::string_view name, bool print_ = true);
  virtual ~EnergyObjectName() = default;
  EnergyObjectName(const EnergyObjectName&) = default;
  EnergyObjectName& operator=(const EnergyObjectName&) = default;

  std::string init_name;
  std::string short_name;
  std::string code_name;
  std::string full_name;
  double u_max = 0;
  std::set<double> u_all;

  virtual double match_eq_min_value() const;
  // Names of different kinds are never equal; the base kind equals nothing.
  virtual bool equals(const EnergyObjectName& other) const;
  bool operator==(const EnergyObjectName& other) const { return equals(other); }

  static bool filter_name(std::string_view name);
  // Step by step parse of the working text; each answers the text left.
  std::string find_u_all_kV(std::string_view text);
  std::string find_umax_kv(std::string_view text);
  static std::string delete_u_nom(std::string_view text);
  virtual std::string get_full_name() const;

  // full_name, else short_name, else init_name.
  std::string str() const;

  // The short name prepared for similarity tests, made on first use.
  const PreparedName& prepared_short_name() const;

 protected:
  // Sets full_name from the kind's rule; each kind calls it at the end of its constructor.
  void fix_full_name() { full_name = get_full_name(); }

 private:
  mutable std::shared_ptr<const PreparedName> prepared_short_name_;
};

class PointEnergyObjectName : public EnergyObjectName {
 public:
  explicit PointEnergyObjectName(std::string_view name, bool print_ = true);
  double match_eq_min_value() const override;
  bool equals(const EnergyObjectName& other) const override;
};

class SubstationName : public PointEnergyObjectName {
 public:
  explicit SubstationName(std::string_view name, bool print_ = true);
  std::string get_full_name() const override;
  bool equals(const EnergyObjectName& other) const override;
};

class StationName : public PointEnergyObjectName {
 public:
  explicit StationName(std::string_view name, bool print_ = true);
  static bool filter_name(std::string_view name);
  bool equals(const EnergyObjectName& other) const override;
};

class PowerLinesName : public EnergyObjectName {
 public:
  explicit PowerLinesName(std::string_view name, bool print_ = true);

  // [start, end] then the tapped objects.
  std::vector<std::string> name_adjacent_object;
  int number_chains = 0;

  double match_eq_min_value() const override;
  bool equals(const EnergyObjectName& other) const override;

  // The end names prepared for similarity tests, made on first use.
  const std::vector<PreparedName>& prepared_ends() const;

  // The circuit keys with their numbers, in table order.
  static const std::vector<std::pair<std::string, int>>& key_num();
  // The ends list and the circuit number of a line name.
  static std::pair<std::vector<std::string>, int> parsing_name_object(std::string_view name, bool print_ = true);

 private:
  mutable std::shared_ptr<const std::vector<PreparedName>> prepared_ends_;
};

// The name similarity (0 to 100) rounded to one decimal, as every threshold test of names uses it.
double rounded_similarity(std::string_view a, std::string_view b);

}  // namespace velto::grid
