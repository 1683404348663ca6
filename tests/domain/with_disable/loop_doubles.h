#pragma once
// Recording stand-ins for the collaborators of the combination loop: a step that names and records
// each combination the way the real one does and advances comb_id, a filter that passes everything,
// a candidate reader that hands out a test-given frame, and automation records from a map.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/table/table_select.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/loop_parts.h"
#include "domain/with_disable/manager_combination.h"
#include "infrastructure/rastr/rastr_model.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto::contingency::test {

// What the step saw of one combination.
struct StepRecord {
  std::int64_t comb_id = 0;
  std::string type;
  std::string name;
  std::set<std::string> off;  // "table key" of every element whose state is not 0
};

// "node 2", "vetv 1,2,0", "Generator 1" for every element of the three tables that is not on.
inline std::set<std::string> elements_off(const ContingencyModel& model) {
  std::set<std::string> off;
  const std::pair<const char*, const char*> tables[] = {
      {"node", "ny"}, {"vetv", "ip,iq,np"}, {"Generator", "Num"}};
  for (const auto& [table, keys] : tables) {
    const Rows rows = (*model.rm().tb)(table).get_array(std::string(keys) + ",sta", std::string());
    for (const Row& row : rows) {
      if (as_int(row.back()) == 0) continue;
      std::string key;
      for (std::size_t k = 0; k + 1 < row.size(); ++k) key += (k ? "," : "") + as_text(row[k]);
      off.insert(std::string(table) + " " + key);
    }
  }
  return off;
}

class RecordingStep final : public IMakeAction {
 public:
  RecordingStep(const ContingencyModel& model, SaveInfo& info, std::vector<StepRecord>& records)
      : model_(model), info_(&info), records_(&records) {}

  void go_action(ManagerCombination& mg_comb, IFilterCombination&) override {
    mg_comb.init_for_start_go_action(model_);
    mg_comb.save_to_db();
    info_->add("Combinations", mg_comb.get_all_info_srs());
    records_->push_back({CounterID::get_id("comb_id"), mg_comb.type_srs(), mg_comb.commutator().names().name,
                         elements_off(model_)});
    CounterID::up_id("comb_id");
  }

 private:
  ContingencyModel model_;
  SaveInfo* info_;
  std::vector<StepRecord>* records_;
};

// What the filters of a test were asked (they live only as long as their strategy).
struct FilterCalls {
  std::size_t frame_rows = 0;
  int tested = 0;
  int saved = 0;
};

class PassingFilter final : public IFilterCombination {
 public:
  explicit PassingFilter(FilterCalls& calls) : calls_(&calls) {}
  void init(const ContingencyModel&, const DataTable& frame, const yaml::Node&) override {
    calls_->frame_rows = frame.row_count();
  }
  void add_n1(const ContingencyModel&, const ManagerCombination&) override {}
  bool test_comb(const ManagerCommutator&) override {
    ++calls_->tested;
    return true;
  }
  void save_to_db() override { ++calls_->saved; }
  void get_info() override {}

 private:
  FilterCalls* calls_;
};

// The candidate reader of the tests: the frame given, reduced by the node rule.
class GivenCandidates final : public IDisableFromRM {
 public:
  explicit GivenCandidates(DataTable frame) : frame_(std::move(frame)) {}
  DataTable get_disable_df_all(const ContingencyModel&, const yaml::Node&) override { return frame_; }
  DataTable filter_node(const DataTable& frame, bool condition) override {
    if (!condition || !frame.contains("uhom")) return frame;
    return filter_rows(frame, [&](const RowView& row) {
      if (as_text(row[frame.position("table")]) != "node") return true;
      const Value uhom = row[frame.position("uhom")];
      if (is_number(uhom) && as_double(uhom) > 300) return true;
      return frame.contains("repair_consider") && is_number(row[frame.position("repair_consider")]) &&
             as_double(row[frame.position("repair_consider")]) != 0;
    });
  }

 private:
  DataTable frame_;
};

class MapAutomation final : public IAutomation {
 public:
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> records;
  bool exist() const override { return !records.empty(); }
  std::pair<std::vector<std::string>, std::vector<std::string>> scheme_description(const std::string& number) override {
    return records.at(number);
  }
};

class RecordingParts final : public IContingencyParts {
 public:
  explicit RecordingParts(DataTable frame) : candidates_(std::move(frame)) {}
  std::unique_ptr<IMakeAction> make_action(const ContingencyModel& model, const std::string& mark,
                                           SaveInfo& info) override {
    marks.push_back(mark);
    return std::make_unique<RecordingStep>(model, info, records);
  }
  std::unique_ptr<IFilterCombination> make_filter() override { return std::make_unique<PassingFilter>(filter); }
  IDisableFromRM& disable_from_rm() override { return candidates_; }

  std::vector<StepRecord> records;
  std::vector<std::string> marks;
  FilterCalls filter;

 private:
  GivenCandidates candidates_;
};

}  // namespace velto::contingency::test
