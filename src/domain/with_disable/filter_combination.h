#pragma once
// Spares two- and three-branch combinations of branches that do not influence each other: while
// single branch outages are calculated it records which candidate branches change their loading by
// more than the panel's threshold, and a combination passes only when every pair of its branches is
// linked in at least one direction.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "domain/with_disable/loop_parts.h"

namespace velto::contingency {

class FilterCombination final : public IFilterCombination {
 public:
  void init(const ContingencyModel& model, const DataTable& frame, const yaml::Node& data_panel) override;
  void add_n1(const ContingencyModel& model, const ManagerCombination& mg_comb) override;
  bool test_comb(const ManagerCommutator& comb) override;
  // Rows of Combinations_filter_result for the current model, sizes ascending, in one write.
  void save_to_db() override;
  void get_info() override;
  // "\nФильтр прошли: {passed} комбинаций, не прошли: {rejected}" summed over the run; empty when
  // nothing was stored.
  static std::string get_info_from_db();

  bool work() const { return work_; }
  const std::map<std::size_t, std::int64_t>& passed() const { return passed_; }
  const std::map<std::size_t, std::int64_t>& rejected() const { return rejected_; }

 private:
  struct BaseCurrent {
    double ib_norm = 0.0;
    double i_dop = 0.0;
    std::optional<std::int64_t> transit;
  };

  bool work_ = false;
  double threshold_ = 0.0;
  std::map<std::string, BaseCurrent> base_;
  std::map<std::string, std::set<std::string>> influence_;
  std::map<std::size_t, std::int64_t> passed_;
  std::map<std::size_t, std::int64_t> rejected_;
};

}  // namespace velto::contingency
