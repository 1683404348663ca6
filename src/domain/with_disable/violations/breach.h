#pragma once
// The violations of one calculated regime: one entry per kind that found something, in search
// order, and their joined description. The switches of the searched kinds are per process.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/with_disable/violations/base_violation.h"

namespace velto {

namespace contingency {
class ManagerCombination;
}

class Breach {
 public:
  // Kind name → searched; a name missing from the map is not searched. All six start on.
  static std::map<std::string, bool>& settings();
  // The switches from the calc section of the user settings.
  static void set_settings_from_user();

  // Every switched-on kind searched at the combination's control level, texts by its type.
  void search_violation(const contingency::ContingencyModel& model, const contingency::ManagerCombination& mg_comb);
  void add_not_modeled();
  // Kept under its name when it found something, replacing an earlier entry of that name.
  void add(std::unique_ptr<contingency::BaseViolation> violation);

  bool exist() const { return !violations_.empty(); }
  // Whether a recorded kind holds a real violation: the current and power kinds record every loaded
  // element, overloaded or not.
  bool has_violation() const;
  explicit operator bool() const { return exist(); }
  std::size_t size() const { return violations_.size(); }
  const std::vector<std::pair<std::string, std::unique_ptr<contingency::BaseViolation>>>& violations() const {
    return violations_;
  }
  // The texts of the kinds with violations joined by one blank; built once.
  std::string in_str() const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<contingency::BaseViolation>>> violations_;
  mutable std::string str_violation_;
};

}  // namespace velto
