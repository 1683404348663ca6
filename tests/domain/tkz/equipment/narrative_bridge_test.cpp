// The bridge file that carries the connection outcomes of the equipment check to the note.

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/data/excel_write.h"
#include "core/fs/file_io.h"
#include "domain/tkz/equipment/narrative_bridge.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::tkz {
namespace {

// Outcomes of the equipment check are turned into a JSON file and read back. The fixture writes a
// four-row workbook, and the tests register results under identities built from the same path and
// sheet name, so saving can join each result with its workbook row. The first test compares the
// saved bytes and the loaded items; the second feeds hand-written JSON to the reader and looks up
// keys by object, connection and type.
class NarrativeBridgeTest : public ::testing::Test {
 protected:
  NarrativeBridgeTest() {
    // The second row has an empty connection and a "-" type on purpose: it drives the fallbacks
    // checked in the JSON below.
    const DataTable sheet = DataTable::from_rows(
        {"ny", "name", "Наименование присоединения", "Тип оборудования"},
        {{Value{std::int64_t{10}}, Value{"В-1"}, Value{"ВЛ 110 кВ А"}, Value{"ВМТ-110"}},
         {Value{std::int64_t{10}}, Value{"В-2"}, Value{""}, Value{"-"}},
         {Value{std::int64_t{11}}, Value{"В-3"}, Value{"ВЛ 110 кВ Б"}, Value{"ВГТ"}},
         {Value{std::int64_t{12}}, Value{"В-4"}, Value{"ВЛ 110 кВ В"}, Value{"ВГТ"}}});
    // One spelling of the path serves for writing, loading and the identities. Another spelling of
    // the same file would give a different key, and the results would not find their rows.
    workbook_ = velto::text::path_text(dir_ / "обор.xlsx");
    df_in_excel({{"Выключатели", &sheet}}, workbook_, {.index = false});
  }

  EquipmentRowId id(std::int64_t row) const { return {workbook_, "Выключатели", row}; }

  velto::test::TempDir dir_;
  std::string workbook_;
};

TEST_F(NarrativeBridgeTest, WritesFailedRowsWithTheirConnectionOutcome) {
  const TKZEquipment equipment({{workbook_, "*"}});
  // One violation makes the result a failure; a CheckResult without violations is a pass.
  const CheckResult bad{{{ViolationKind::BREAKING_CURRENT, 40, 31.5}}};
  EquipmentCheckRegistry registry;
  // Registered out of row order on purpose: the items are expected as 2, 0, 1, the order of
  // registration. Row 3 passed and is left out, and the failure from the other workbook is left
  // out because the equipment holds no such row.
  registry.register_node_result(id(2), bad, 11, "", "ПС Б");
  registry.register_node_result(id(0), bad, 10, "10,20", "ПС А");
  registry.register_node_result(id(1), bad, 10, "10", "");
  registry.register_node_result(id(3), CheckResult{}, 12, "12", "ПС В");
  registry.register_node_result({"другая.xlsx", "Л", 0}, bad, 1);
  // Row 2 gets no place result and is written as null. Row 1 passes for 2030 and fails for 2035,
  // so its outcome is a failure that lists only 2035; row 0 passes and lists no years.
  registry.register_place_result(id(0), CheckResult{}, "2030");
  registry.register_place_result(id(1), CheckResult{}, "2030");
  registry.register_place_result(id(1), bad, "2035");

  // The folders "run" and "Данные" do not exist yet; saving has to create them.
  const auto path = dir_ / "run" / "Данные" / std::string(NARRATIVE_BRIDGE_FILENAME);
  save_narrative_bridge(registry, equipment, path);
  // As JSON writes it: a Windows path's backslashes come escaped.
  const std::string key = velto::text::replace(workbook_, "\\", "\\\\") + "|Выключатели|";
  // Compared byte for byte, so field order, indentation and the missing final newline all count.
  // In the last item the empty object name and connection are both replaced by the row's name
  // "В-2", and the type "-" becomes an empty string.
  const std::string expected = R"({
  "items": [
    {
      "eq_id_key": ")" + key + R"(2",
      "object_name": "ПС Б",
      "connection": "ВЛ 110 кВ Б",
      "equipment_type": "ВГТ",
      "place_outcome": null
    },
    {
      "eq_id_key": ")" + key + R"(0",
      "object_name": "ПС А",
      "connection": "ВЛ 110 кВ А",
      "equipment_type": "ВМТ-110",
      "place_outcome": {
        "passed": true,
        "violation_text": "",
        "years": []
      }
    },
    {
      "eq_id_key": ")" + key + R"(1",
      "object_name": "В-2",
      "connection": "В-2",
      "equipment_type": "",
      "place_outcome": {
        "passed": false,
        "violation_text": "превышение номинального тока отключения",
        "years": [
          "2035"
        ]
      }
    }
  ]
})";
  EXPECT_EQ(fs::read_file_bytes(path), expected);

  const auto loaded = load_narrative_bridge(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->items, make_narrative_bridge(registry, equipment).items);

  // Saving with no failures still overwrites the file, so outcomes of an earlier run do not linger
  // in it.
  save_narrative_bridge(EquipmentCheckRegistry{}, equipment, path);
  EXPECT_EQ(fs::read_file_bytes(path), "{\n  \"items\": []\n}");
}

TEST_F(NarrativeBridgeTest, LenientReadingAndLookup) {
  const auto write = [&](const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    fs::write_file_atomically(path, text);
    return path;
  };
  EXPECT_FALSE(load_narrative_bridge(dir_ / "нет.json").has_value());
  // An object without "items" is a valid empty bridge, while "items" of the wrong type, as on the
  // next line, makes the whole file unreadable.
  EXPECT_TRUE(load_narrative_bridge(write("empty.json", "{}"))->items.empty());
  EXPECT_FALSE(load_narrative_bridge(write("object.json", R"({"items": {}})")).has_value());
  {
    velto::test::LogCapture log;
    EXPECT_FALSE(load_narrative_bridge(write("bad.json", "{items")).has_value());
    EXPECT_TRUE(log.contains("Не удалось прочитать мост ПЗ оборудования " + (dir_ / "bad.json").string() + ": ",
                             "warning"));
  }
  // Two of the five entries are skipped, the bare number and the one with a blank key, without
  // spoiling the rest. Texts are trimmed, "years" given as a string instead of a list is ignored,
  // and a place_outcome that is not an object counts as absent.
  const auto bridge = load_narrative_bridge(write("items.json", R"({"items": [
      1,
      {"eq_id_key": "  ", "object_name": "ПС А"},
      {"eq_id_key": " k1 ", "object_name": " ПС А ", "connection": "Л", "place_outcome": {"years": "2030"}},
      {"eq_id_key": "k2", "object_name": "ПС А", "connection": "Л", "place_outcome": 5},
      {"eq_id_key": "k3", "place_outcome": {"passed": true, "violation_text": " x ", "years": ["2030"]}}]})"));
  ASSERT_TRUE(bridge.has_value());
  ASSERT_EQ(bridge->items.size(), 3u);
  EXPECT_EQ(bridge->items[0], (NarrativeBridgeItem{"k1", "ПС А", "Л", "", ConnectionOutcome{}}));
  EXPECT_FALSE(bridge->items[1].place_outcome.has_value());
  EXPECT_EQ(bridge->items[2].place_outcome, (ConnectionOutcome{true, "x", {"2030"}}));

  const EqIdLookup lookup = EqIdLookup::from_bridge(*bridge);
  // k1 and k2 share object, connection and empty type; the earlier one wins.
  EXPECT_EQ(lookup.resolve("ПС А", "Л", ""), "k1");
  // A type that is asked for must match: there is no falling back on the entries without a type.
  EXPECT_EQ(lookup.resolve("ПС А", "Л", "ВГТ"), "");
}

}  // namespace
}  // namespace velto::tkz
