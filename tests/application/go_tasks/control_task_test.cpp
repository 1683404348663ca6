/*
 * Runs the control panel over a small hand-made network and reads back which nodes and branches it
 * marked in all_control. Each run builds a new task from the given panel values, while the model
 * stays the same within a test, so a later run also shows that marks of an earlier one are
 * replaced. Elements are chosen either by their control field or by a node selection, and a
 * selection that finds nothing or does not parse must fail with the panel named.
 */
#include "application/go_tasks/tasks/control_task.h"

#include <gtest/gtest.h>

#include "application/task/task_all.h"
#include "core/error/error.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/concurrency/exchange.h"
#include "support/error_of.h"

namespace velto {
namespace {

class ControlledElements : public contingency::test::HandNetwork {
 protected:
  // Answers what the task's run answers; the panel holds only the given entries, so absent keys
  // are left to the task.
  bool run(std::initializer_list<std::pair<const char*, yaml::Node>> entries) {
    yaml::Node values = yaml::Node::mapping();
    for (const auto& [key, value] : entries) values.set(key, value);
    GoControl task(BasePanelKwargs(DataPanel("0 Контролируемые элементы", values), std::make_shared<const TaskAll>()));
    return task.run(*rm_, exchange_);
  }
  // Gives the key column of the marked rows, which makes the expected lists readable as node
  // numbers.
  std::vector<std::int64_t> controlled(const char* table, const char* key) {
    std::vector<std::int64_t> out;
    for (const auto& row : (*rm_->tb)(table).get_array(key, "all_control")) out.push_back(as_int(row.at(0)));
    return out;
  }

  LocalExchange exchange_;
};

TEST_F(ControlledElements, FromTheFieldAndFromANodeSelection) {
  (*rm_->tb)("node").calc_sel("ny=4", "control", Value{std::int64_t{0}});
  (*rm_->tb)("vetv").calc_sel("ip=2 & iq=4", "control", Value{std::int64_t{0}});
  ASSERT_TRUE(run({{"FIELD_CONTROL", true}}));
  EXPECT_EQ(controlled("node", "ny"), (std::vector<std::int64_t>{1, 2, 3}));
  // Four of the five branches remain, as 2-4 had its field cleared.
  EXPECT_EQ(controlled("vetv", "iq"), (std::vector<std::int64_t>{2, 2, 3, 3}));

  // A node of the selection brings every branch at it, marked in the field or not.
  ASSERT_TRUE(run({{"FIELD_CONTROL", false}, {"AUTO_CHOICE", true}, {"AUTO_CHOICE_SEL", " ny = 4 "}}));
  EXPECT_EQ(controlled("node", "ny"), (std::vector<std::int64_t>{4}));
  // Branch 2-4 is marked although its control field is 0.
  EXPECT_EQ(controlled("vetv", "iq"), (std::vector<std::int64_t>{4}));

  // An empty selection controls everything.
  ASSERT_TRUE(run({{"AUTO_CHOICE", true}, {"AUTO_CHOICE_SEL", ""}}));
  EXPECT_EQ(controlled("node", "ny").size(), 4u);
  EXPECT_EQ(controlled("vetv", "iq").size(), 5u);
}

TEST_F(ControlledElements, BadInputNamesThePanel) {
  EXPECT_EQ(velto::test::error_of<RuntimeError>([&] { run({{"AUTO_CHOICE", true}, {"AUTO_CHOICE_SEL", "ny=99"}}); }),
            "Панель [Контролируемые элементы]. [По выборке ny=99 не найдены узлы в РМ.]");
  const std::string unparsed =
      velto::test::error_of<RuntimeError>([&] { run({{"AUTO_CHOICE", true}, {"AUTO_CHOICE_SEL", "ny=(2"}}); });
  // "ny=(2" has five characters, so position 6 is just past the end, where the closing bracket is
  // missing.
  EXPECT_NE(unparsed.find("(позиция 6)"), std::string::npos) << unparsed;
}

}  // namespace
}  // namespace velto
