/*
 * Checks the counters that number models, combinations and actions, and the codes assembled from
 * such numbers. CounterID keeps its ids in static state shared by the tests, so each test that
 * uses it calls init first. CounterNum is a separate running number, and CodeSRS builds its text
 * from the arguments or the row it is given.
 */
#include "vocabulary/counter_id/counter_id.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "vocabulary/counter_id/code_srs.h"

namespace velto {
namespace {

// The order of the keys in init is their rank. Raising action_id to 2 leaves comb_id at 2; raising
// comb_id to 3 then puts action_id back to 1, hence 1_3_1.
TEST(CounterID, UpResetsTheIdsRankedAfterIt) {
  CounterID::init({"rm_id", "comb_id", "action_id"});
  EXPECT_EQ(CounterID::get_list(), (std::vector<std::int64_t>{1, 1, 1}));
  EXPECT_EQ(CounterID::up_id("comb_id"), 2);
  EXPECT_EQ(CounterID::get_id("action_id"), 1);
  EXPECT_EQ(CounterID::up_id("action_id"), 2);  // the last key resets nothing
  EXPECT_EQ(CounterID::get_id("comb_id"), 2);
  EXPECT_EQ(CounterID::up_id("comb_id"), 3);
  EXPECT_EQ(CounterID::get_id("action_id"), 1);
  EXPECT_EQ(CounterID::get_all_id_in_str("_"), "1_3_1");

  CounterID::set_id("rm_id", 7);
  CounterID::set_id("comb_id", 100);
  EXPECT_EQ(CounterID::get_all_id_in_str(), "7.100.1");
  // A second init discards the values set by hand and starts every id at 1 again.
  CounterID::init({"rm_id", "comb_id", "action_id"});
  EXPECT_EQ(CounterID::get_all_id_in_str(), "1.1.1");
}

TEST(CounterID, UnknownKeyFails) {
  CounterID::init({"rm_id"});
  EXPECT_THROW(CounterID::get_id("comb_id"), KeyError);
  EXPECT_THROW(CounterID::up_id("comb_id"), KeyError);
}

TEST(CounterNum, CountsUpFromOneAndNeverResets) {
  // The number is shared by the whole process, so the test compares with the first value it gets
  // instead of expecting 1.
  const auto first = CounterNum::get();
  EXPECT_EQ(CounterNum::get(), first + 1);
  EXPECT_EQ(CounterNum::get(), first + 2);
}

TEST(CodeSRS, CodeFromIdsAndFromARow) {
  // The last argument is joined to the first without a separator: 251 and 1 give 2511, and 251 and
  // 14 give 25114. The other two follow after dots.
  EXPECT_EQ(CodeSRS::get_code(251, 2, 3, 1), "2511.2.3");
  EXPECT_EQ(CodeSRS::get_code("251", 2, 3, 14), "25114.2.3");

  using RowMap = std::map<std::string, Value>;
  // comb_id is deliberately a double: 2.0 has to appear in the code as 2.
  const auto row = [](Value code) {
    return RowMap{{"Код модели", std::move(code)}, {"rm_id", std::int64_t{4}}, {"comb_id", 2.0}, {"action_id", std::int64_t{3}}};
  };
  EXPECT_EQ(CodeSRS::get_code_from_series(row(std::string("2511"))), "2511.2.3");
  EXPECT_EQ(CodeSRS::get_code_from_series(row(std::int64_t{2511})), "2511.2.3");
  // An empty or null model code falls back to rm_id, so the code starts with 4.
  EXPECT_EQ(CodeSRS::get_code_from_series(row(std::string())), "4.2.3");
  EXPECT_EQ(CodeSRS::get_code_from_series(row(Value{})), "4.2.3");
  EXPECT_THROW(CodeSRS::get_code_from_series(RowMap{{"rm_id", std::int64_t{1}}}), KeyError);
}

}  // namespace
}  // namespace velto
