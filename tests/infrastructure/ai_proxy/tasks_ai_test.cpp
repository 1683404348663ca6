#include "infrastructure/ai_proxy/tasks_ai.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/error/error.h"

namespace velto {
namespace {

TEST(AITaskTest, FormatReplacesPlaceholdersAndUndoublesBraces) {
  const AITask task{"t", "A {x} и {y}: {{\"k\": {x}}}"};
  EXPECT_EQ(task.format_prompt({{"x", "1"}, {"y", "два"}}), "A 1 и два: {\"k\": 1}");
  EXPECT_THROW(task.format_prompt({{"x", "1"}}), KeyError);
  EXPECT_THROW((AITask{"t", "a } b"}.format_prompt({})), ValueError);
}

TEST(AITaskTest, OverheadIsThePromptLengthWithTheVaryingBlockEmpty) {
  const AITask task{"t", "Узлы:\n{nodes}\nОборудование:\n{items}"};
  // Characters, not bytes: the Cyrillic labels count one each.
  EXPECT_EQ(task.overhead_len("items", {{"nodes", "ab"}}), std::string_view("Узлы:\nab\nОборудование:\n").size() -
                                                              /* two bytes per Cyrillic letter */ 16);
  EXPECT_THROW(task.overhead_len("items"), KeyError);
}

// Every registered task formats with exactly its placeholders and ends with the instruction followed
// by an example JSON array of objects.
TEST(AITaskTest, RegistryTemplatesFormatAndEndWithAnExampleArray) {
  struct Case {
    const AITask* task;
    std::string_view id;
    PromptValues values;
    std::string_view instruction;
  };
  const std::string_view usual = "Верни ТОЛЬКО JSON массив без дополнительного текста:";
  const Case cases[] = {
      {&CLUSTER_STRUCTURE_MATCH, "cluster_structure_match",
       {{"type_", "ПС"}, {"object_lines", "O"}, {"clusters_block", "C"}}, usual},
      {&CLUSTER_MERGE_DECISION, "cluster_merge_decision", {{"pairs_block", "P"}}, usual},
      {&CLUSTER_LINE_MERGE, "cluster_line_merge", {{"pairs_block", "P"}}, usual},
      {&CLUSTER_LINE_NAME, "cluster_line_name", {{"lines_block", "L"}}, usual},
      {&CLUSTER_DNAME_GENERATE, "cluster_dname_generate", {{"objects_block", "O"}}, usual},
      {&CLUSTER_NODE_FOR_NA, "cluster_node_for_na", {{"objects_block", "O"}}, usual},
      {&EQUIPMENT_BIND_RM, "equipment_bind_rm", {{"node_lines", "N"}, {"equipment_lines", "E"}},
       "Верни ТОЛЬКО JSON массив без пояснений:"},
  };
  ASSERT_EQ(ai_tasks().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.id));
    EXPECT_EQ(ai_tasks()[i], c.task);
    EXPECT_EQ(c.task->task_id, c.id);
    const std::string prompt = c.task->format_prompt(c.values);
    for (const auto& [name, value] : c.values) {
      PromptValues fewer = c.values;
      fewer.erase(name);
      EXPECT_THROW(c.task->format_prompt(fewer), KeyError) << name;
    }
    const auto at = prompt.rfind(c.instruction);
    ASSERT_NE(at, std::string::npos);
    const auto example = nlohmann::json::parse(prompt.substr(at + c.instruction.size()));
    ASSERT_TRUE(example.is_array());
    ASSERT_FALSE(example.empty());
    EXPECT_TRUE(example[0].is_object());
  }
}

TEST(ChunkItemsTest, SplitsByRoomLeftAfterTheOverhead) {
  using Chunks = std::vector<std::vector<std::string>>;
  const std::string ten(10, 'x');
  // 10 + 2 + 10 = 22 fits a room of 22; the third item starts a new chunk.
  EXPECT_EQ(chunk_items({ten, ten, "y" + std::string(9, 'x')}, 78, 100, "--"),
            (Chunks{{ten, ten}, {"y" + std::string(9, 'x')}}));
  // No room at all: one chunk per item.
  EXPECT_EQ(chunk_items({"a", "b"}, 100, 100), (Chunks{{"a"}, {"b"}}));
  EXPECT_EQ(chunk_items({"a", "b"}, 150, 100), (Chunks{{"a"}, {"b"}}));
  // No items: one empty chunk.
  EXPECT_EQ(chunk_items({}, 0, 100), (Chunks{{}}));
  // An item longer than the room stands alone, uncut, between its neighbours.
  EXPECT_EQ(chunk_items({"a", std::string(30, 'z'), "b"}, 0, 20, "\n\n"), (Chunks{{"a"}, {std::string(30, 'z')}, {"b"}}));
  // Lengths are characters: five Cyrillic letters are 5, not 10.
  EXPECT_EQ(chunk_items({"абвгд", "еёжзи"}, 0, 12, "\n\n"), (Chunks{{"абвгд", "еёжзи"}}));
}

}  // namespace
}  // namespace velto
