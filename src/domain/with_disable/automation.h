#pragma once
// The emergency-automation devices of a model: the in-service records of the table "automation"
// with the texts of "automation_pattern" put in, read once, answered by device number.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "domain/with_disable/loop_parts.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::contingency {

class Automation final : public IAutomation {
 public:
  // Never fails on a missing or empty table: it logs and stays without records.
  explicit Automation(rastr::RastrModel& rm);

  bool exist() const override { return exist_; }
  // ValueError for a malformed number, a number without records or a record without an action.
  std::pair<std::vector<std::string>, std::vector<std::string>> scheme_description(const std::string& number) override;

 private:
  struct Record {
    std::int64_t n = 0;
    std::int64_t step = 1;
    std::string name;
    std::string action;
    std::string condition;
  };

  bool exist_ = false;
  std::vector<Record> records_;
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> answers_;
};

}  // namespace velto::contingency
