/*
 * Stands in for the contingency engine's objects with plain stored values: a test fills elements,
 * pairs each with a role, and the code under test reads them back through the interfaces. One
 * object serves as both the combination and its commutator, so a caller goes through commutator()
 * to gen_elements() and gets the pairs in the order given.
 */
#pragma once
// A disconnection combination made of plain element records, for tests of code that reads
// combinations without the contingency engine.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/calc/combination_contract.h"

namespace velto::test {

// Each getter returns a copy of its field, and an optional field left alone reads as nullopt.
// Virtual functions rule out aggregate initialisation, so fields are assigned after default
// construction.
struct FakeElement final : IElementCombination {
  std::optional<std::string> table_;
  std::optional<std::string> s_key_;
  std::optional<std::int64_t> index_;
  std::optional<std::string> key_;
  std::string dname_;
  std::optional<std::vector<std::string>> current_scheme_;
  std::string scheme_info_;
  std::optional<std::vector<std::string>> description_actions_;

  std::optional<std::string> table() const override { return table_; }
  std::optional<std::string> s_key() const override { return s_key_; }
  std::optional<std::int64_t> index() const override { return index_; }
  std::optional<std::string> key() const override { return key_; }
  std::string dname() const override { return dname_; }
  std::optional<std::vector<std::string>> current_scheme() const override { return current_scheme_; }
  std::string scheme_info() const override { return scheme_info_; }
  std::optional<std::vector<std::string>> description_actions() const override { return description_actions_; }
};

// A marked branch element: table "vetv", its key, index and selection.
inline FakeElement marked_branch(std::string s_key, std::int64_t index, std::string dname) {
  FakeElement element;
  element.table_ = "vetv";
  // Built before s_key is moved away: s_key "15" gives key_ "ip=15".
  element.key_ = "ip=" + s_key;
  element.s_key_ = std::move(s_key);
  element.index_ = index;
  element.dname_ = std::move(dname);
  return element;
}

// The commutator base is private, so outside code reaches it through commutator().
class FakeCombination final : public IManagerCombination, IManagerCommutator {
 public:
  FakeCombination() = default;
  FakeCombination(std::initializer_list<std::pair<KeyNameElementComb, FakeElement>> elements) : elements_(elements) {}
  FakeCombination(const FakeCombination&) = delete;

  const IManagerCommutator& commutator() const override { return *this; }
  std::vector<CombinationElement> gen_elements() const override {
    std::vector<CombinationElement> out;
    for (const auto& [role, element] : elements_) out.push_back({role, element});
    return out;
  }

 private:
  // A list of pairs and not a map, so a role may occur more than once.
  std::vector<std::pair<KeyNameElementComb, FakeElement>> elements_;
};

}  // namespace velto::test
