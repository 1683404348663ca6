// The AI pass of the equipment binding against a scripted service: what is sent, which answers are
// taken into the cache, and when it stops asking.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/tkz/equipment_bind/ai_equipment_match.h"
#include "domain/tkz/equipment_bind/equipment_bind_rm.h"

namespace velto::tkz {
namespace {

// A scripted service stands in for the AI: it records each prompt and returns whatever the current
// answer function gives. The tests run ai_match_equipment_batch over a sheet and a node table,
// then look at the prompts, the returned count and the MatchCache. That cache is the link to the
// ordinary binding: the pass only fills it, and bind_sheet_rows afterwards writes the nodes into
// the rows. An answer may also switch the service off in the middle of a pass.
class ScriptedAi final : public EquipmentAiService {
 public:
  // The default is a successful reply with an empty list, so a test that only looks at prompts
  // gets no matches.
  std::function<AIProxyResult(const std::string& prompt)> answer = [](const std::string&) {
    return ok("[]");
  };
  std::vector<std::string> prompts;
  bool available = true;

  static AIProxyResult ok(std::string content) {
    AIProxyResult result;
    result.success = true;
    result.content = std::move(content);
    result.model = "m1";
    return result;
  }

  bool is_available() override { return available; }
  // The prompt is recorded before the answer runs, so a refused query is counted too.
  AIProxyResult query(const std::string& task_id, const std::string& prompt) override {
    EXPECT_EQ(task_id, "equipment_bind_rm");
    prompts.push_back(prompt);
    return answer(prompt);
  }
};

// "ПС Южная" appears twice, at 110 kV in district 2 and at 35 kV in district 1, so the name alone
// does not decide and the filters have to.
DataTable nodes() {
  DataTable table = DataTable::from_rows(
      {"ny", "dname", "uhom", "na", "npa"},
      {ColumnType::Int, ColumnType::Text, ColumnType::Float, ColumnType::Int, ColumnType::Int},
      {{100, "ПС Промышленная", 110.0, 1, 1}, {101, "ПС Южная", 110.0, 2, 0}, {102, "ПС Южная", 35.0, 1, 1},
       {123, "ПС Заречная", 110.0, 1, 1}});
  table.add_column(ColumnKey(CANDIDATE_UNOM_COLUMN), table.column(ColumnKey("uhom")));
  return table;
}

DataTable rows(const Rows& values) {
  return DataTable::from_rows({"ny", "name", "Uном., кВ", "Тип оборудования", "Наименование присоединения", "na"},
                              values);
}

std::vector<std::string> lines_starting(const std::string& prompt, const std::string& prefix) {
  std::vector<std::string> out;
  // Only a match at position 0 counts, so "i=" or "ny=" in the middle of a line is not taken for
  // an item or a candidate.
  for (const std::string& line : text::split_lines(prompt))
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

TEST(EquipmentAiPass, WhatIsSentAndNothingWhenAllAreBound) {
  ScriptedAi ai;
  MatchCache cache;
  // The row already has node 100, so there is nothing to ask and no prompt goes out.
  EXPECT_EQ(ai_match_equipment_batch(rows({{100, "ПС Промышленная", 110, "", "", Value()}}), nodes(), cache, ai), 0);
  EXPECT_TRUE(ai.prompts.empty());

  // Equal rows become one item, with the double space and the line break in the name cleaned up.
  // "ПС Заречная" has no voltage and an empty connection, so the 110 in its type decides. The "ПС
  // Южная" row, whose voltage is the text "110 кВ", does not appear among the items.
  const DataTable sheet = rows({{0, "ПС  Промышленная\n", 110, "", "", Value()},
                                {0, "ПС  Промышленная\n", 110, "", "", Value()},
                                {0, "ПС  Промышленная\n", 110, "", "", "2"},
                                {0, "ПС Южная", "110 кВ", "", "", Value()},
                                {0, "ПС Заречная", Value(), "ВГТ-110", "", Value()}});
  EXPECT_EQ(ai_match_equipment_batch(sheet, nodes(), cache, ai), 0);
  ASSERT_EQ(ai.prompts.size(), 1u);
  // Items without a district are numbered before the one with a district: "ПС Заречная" from the
  // fifth row gets 2, and the na=2 item from the third row gets 3.
  EXPECT_EQ(lines_starting(ai.prompts[0], "i="),
            (std::vector<std::string>{"i=1; ПС Промышленная; u=110", "i=2; ПС Заречная; u=110",
                                      "i=3; ПС Промышленная; u=110; na=2"}))
      << "groups in the order of their first rows, the voltage taken from the type";
  // Candidates are cut to the voltage of the items, so the 35 kV node 102 is missing. A zero npa
  // is left out of the line, as for node 101.
  EXPECT_EQ(lines_starting(ai.prompts[0], "ny="),
            (std::vector<std::string>{"ny=100; ПС Промышленная; u=110; na=1; npa=1", "ny=101; ПС Южная; u=110; na=2",
                                      "ny=123; ПС Заречная; u=110; na=1; npa=1"}));
}

TEST(EquipmentAiPass, AcceptedAnswersGoIntoTheCache) {
  const DataTable sheet = rows({{0, "ПС Промышленная", 110, "", "", Value()},
                                {0, "ПС Промышленная", 110, "", "", Value()},
                                {0, "Южная", 110, "", "", "1"},
                                {0, "Заречная", 110, "", "", Value()}});
  ScriptedAi ai;
  // Items: 1 ПС Промышленная, 2 Заречная (no district), 3 Южная (district 1; node 101 lies in 2).
  ai.answer = [](const std::string&) {
    // The code fence is stripped, and a node may come as "100" or 123.0. A score of 50 is enough
    // and 49 is not, but a later entry for the same item may still succeed, as 60 does for item 2.
    // Numbers 0 and 9 lie outside items 1 to 3, the node "x" is skipped, and 101 is refused
    // because item 3 asks for district 1.
    return ScriptedAi::ok(
        "```json\n[{\"i\": 1, \"ny\": \"100\", \"s\": 50}, {\"i\": 3, \"ny\": 101, \"s\": 90},"
        " {\"i\": 2, \"ny\": 123.0, \"s\": 49}, {\"i\": 0, \"ny\": 100, \"s\": 99}, {\"i\": 9, \"ny\": 100, \"s\": 99},"
        " {\"i\": 2, \"ny\": \"x\", \"s\": 99}, {\"i\": 2, \"ny\": 123.0, \"s\": 60}]\n```");
  };
  MatchCache cache;
  // The count is of matched items, not rows: items 1 and 2 give 2, although three rows of the
  // sheet share these answers.
  EXPECT_EQ(ai_match_equipment_batch(sheet, nodes(), cache, ai), 2);
  ASSERT_EQ(cache.size(), 2u);
  std::vector<std::int64_t> found;
  for (const auto& [key, node] : cache) found.push_back(node->ny);
  // Sorted so that the check does not depend on the order of the cache keys.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::int64_t>{100, 123}));

  // Both unsent twins are bound from the one answer.
  DataTable bound = sheet;
  bind_sheet_rows(bound, nodes(), cache);
  EXPECT_EQ(as_int(bound.at(0, ColumnKey("ny"))), 100);
  EXPECT_EQ(as_int(bound.at(1, ColumnKey("ny"))), 100);
  // The score given by the service ends up in the sheet as the accuracy.
  EXPECT_EQ(as_int(bound.at(1, ColumnKey("Точность"))), 50);
}

TEST(EquipmentAiPass, UnusableAnswers) {
  const DataTable sheet = rows({{0, "ПС Промышленная", 110, "", "", Value()}});
  // An object instead of a list, text that is not JSON, and an empty list all mean no matches,
  // without an exception.
  const std::vector<std::string> no_matches{"{\"i\": 1, \"ny\": 100, \"s\": 90}", "не JSON", "[]"};
  for (const std::string& content : no_matches) {
    ScriptedAi ai;
    ai.answer = [&](const std::string&) { return ScriptedAi::ok(content); };
    MatchCache cache;
    EXPECT_EQ(ai_match_equipment_batch(sheet, nodes(), cache, ai), 0) << content;
  }
  // Once the reply is a list, a malformed entry throws: an element that is not an object, a
  // non-numeric item number or a non-numeric score. This differs from a non-numeric node, which
  // the accepted-answers test sees skipped.
  for (const std::string content : {"[1]", "[{\"i\": \"один\", \"ny\": 100}]", "[{\"i\": 1, \"ny\": 100, \"s\": \"x\"}]"}) {
    ScriptedAi ai;
    ai.answer = [&](const std::string&) { return ScriptedAi::ok(content); };
    MatchCache cache;
    EXPECT_THROW(ai_match_equipment_batch(sheet, nodes(), cache, ai), Error) << content;
  }
}

TEST(EquipmentAiPass, LongPromptsGoPerVoltageAndARefusalStopsAsking) {
  // Enough distinct names that one prompt passes 45,000 characters.
  Rows many;
  for (int i = 0; i < 1500; ++i) many.push_back({0, "Подстанция номер " + std::to_string(i) + " 110", 110, "", "", Value()});
  // One row of a second voltage, so that splitting by voltage has something to separate.
  many.push_back({0, "ПС Южная", 35, "", "", Value()});
  const DataTable sheet = rows(many);
  ScriptedAi ai;
  MatchCache cache;
  ai_match_equipment_batch(sheet, nodes(), cache, ai);
  // The sheet has two voltages and the 35 kV one holds a single item, so three or more prompts
  // mean that the 110 kV items were split further.
  ASSERT_GE(ai.prompts.size(), 3u);
  // The limit is in characters. Cyrillic letters take two bytes each in UTF-8, so the byte size
  // would overstate these prompts.
  for (const std::string& prompt : ai.prompts) EXPECT_LE(text::utf8_length(prompt), EQUIPMENT_PROMPT_LIMIT);
  EXPECT_FALSE(lines_starting(ai.prompts.back(), "i=").empty());
  EXPECT_NE(ai.prompts.back().find("ny=102; ПС Южная; u=35"), std::string::npos) << "the 35 kV voltage alone";

  ScriptedAi refusing;
  refusing.answer = [&](const std::string&) {
    refusing.available = false;
    return AIProxyResult::failure("Нет доступа к AI", 403);
  };
  MatchCache other;
  EXPECT_EQ(ai_match_equipment_batch(sheet, nodes(), other, refusing), 0);
  // The same sheet took at least three prompts above; here the first refusal ends the pass. The
  // second call adds none, since the service stays unavailable.
  EXPECT_EQ(refusing.prompts.size(), 1u);
  EXPECT_EQ(ai_match_equipment_batch(sheet, nodes(), other, refusing), 0);
  EXPECT_EQ(refusing.prompts.size(), 1u) << "nothing more in this process";
}

}  // namespace
}  // namespace velto::tkz
