// The note's raw record checked and turned into its configuration.

#include "domain/explanatory_notes/notes/ur_fill/note_config_parser.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/error/error.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "support/error_of.h"

namespace velto::notes {
namespace {

// Gives a record that parses without errors and then applies the edit, so a test names only the
// fields it is about. Without an edit the std::function is empty and must not be called, hence the
// check.
SteadyStateNoteConfig raw(std::function<void(SteadyStateNoteConfig&)> edit = {}) {
  SteadyStateNoteConfig config("Данные.db", "out.docx");
  config.section_title = "[3] Результаты расчетов установившихся электроэнергетических режимов";
  config.detail_level = "all";
  if (edit) edit(config);
  return config;
}

TEST(NoteConfigParser, SectionTitles) {
  struct Case {
    const char* title;
    std::int64_t number;
    const char* text;
  };
  // The number may stand in brackets or bare, and words before it are dropped: "Книга / [12]
  // Режимы" gives 12 and "Режимы".
  for (const Case& c : {Case{"[3] Результаты расчетов установившихся электроэнергетических режимов", 3,
                             "Результаты расчетов установившихся электроэнергетических режимов"},
                        Case{"3 Результаты", 3, "Результаты"},
                        Case{"Раздел 3 Результаты", 3, "Результаты"},
                        Case{"Книга / [12] Режимы", 12, "Режимы"}}) {
    // The lambda captures the loop variable by reference, which is fine because raw runs it before
    // returning.
    const NoteConfiguration parsed = NoteConfigParser().parse(raw([&](auto& r) { r.section_title = c.title; }));
    EXPECT_EQ(parsed.section_number, c.number) << c.title;
    EXPECT_EQ(parsed.section_title, c.text) << c.title;
  }
}

TEST(NoteConfigParser, FirstInvalidFieldStopsParsing) {
  struct Case {
    std::function<void(SteadyStateNoteConfig&)> edit;
    std::string message;
  };
  // Shared start of the message; the refused title is appended to it unchanged.
  const std::string digits = "Ожидался числовой номер раздела в формате \"[N] Заголовок\", получено: ";
  // Apart from the row with two bad fields, each row breaks one field of a valid record, so the
  // message can come only from that field. "[3.1]" is refused as a whole rather than read as 3,
  // and zero has a message of its own. A list of blanks and commas, " , ,", counts as empty
  // because blank items are dropped before the check.
  const std::vector<Case> cases = {
      {[](auto& r) { r.section_title = "[0] Результаты"; }, "Номер раздела должен быть положительным, получено: 0"},
      {[](auto& r) { r.section_title = "[3.1] Результаты"; }, digits + "[3.1] Результаты"},
      {[](auto& r) { r.section_title = "Результаты"; }, digits + "Результаты"},
      // The title is checked before everything else.
      {[](auto& r) { r.section_title = "Результаты"; r.combinations = ""; }, digits + "Результаты"},
      {[](auto& r) { r.combinations = " , ,"; }, "Список комбинаций СРС не может быть пустым"},
      {[](auto& r) { r.breach_types = ""; }, "Список типов нарушений не может быть пустым"},
      {[](auto& r) { r.detail_level = "max"; },
       "Недопустимый уровень детализации: max. Допустимые значения: ['all', 'max_only', 'max_only_by_temperature', "
       "'max_only_by_srs', 'max_only_by_temp_and_srs']"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(velto::test::error_of<ValueError>([&] { NoteConfigParser().parse(raw(c.edit)); }), c.message);
  // Unknown codes and lower-case kind names are refused by their vocabularies.
  EXPECT_THROW(NoteConfigParser().parse(raw([](auto& r) { r.combinations = "НР, X"; })), ValueError);
  // Kind names are matched by case: " HIGH_U" with a blank is accepted in the next test, but small
  // letters are not.
  EXPECT_THROW(NoteConfigParser().parse(raw([](auto& r) { r.breach_types = "high_i"; })), ValueError);
}

TEST(NoteConfigParser, ListsKeepOrderAndRepeatsAndTheLevelSetsTheSplits) {
  const NoteConfiguration parsed = NoteConfigParser().parse(raw([](auto& r) {
    // Holds a blank item and a repeat: the blank is dropped, while both "НР" entries stay in their
    // places.
    r.combinations = "О, , НР, НР";
    r.breach_types = " HIGH_U,NOT_MODELED ";
    r.detail_level = "max_only_by_srs";
    r.split_by_temperature = true;  // never read: the level decides
    r.additional_files = {"a.grf"};
    r.create_drawings = false;
  }));
  EXPECT_EQ(parsed.combinations, (std::vector<std::string>{"О", "НР", "НР"}));
  EXPECT_EQ(parsed.breach_types, (std::vector<KeysBreach>{KeysBreach::HIGH_U, KeysBreach::NOT_MODELED}));
  EXPECT_EQ(parsed.detail_level, LevelDetail::MAX_ONLY_BY_SRS);
  // The record asked for this split, but "max_only_by_srs" splits by situation only, so the flag
  // comes out false.
  EXPECT_FALSE(parsed.split_by_temperature);
  EXPECT_TRUE(parsed.split_by_srs);
  EXPECT_EQ(parsed.additional_files, std::vector<std::string>{"a.grf"});
  EXPECT_FALSE(parsed.create_drawings);
  // The record never sets the panel data, and that absence has to arrive as a null node.
  EXPECT_TRUE(parsed.data_panel_drawings.is_null());
}

TEST(LevelDetail, FromPanelFlags) {
  struct Case {
    bool group, by_temperature, by_srs;
    LevelDetail level;
  };
  // The group flag rules the other two: without it both split flags are ignored and the level is
  // ALL.
  for (const Case& c : {Case{false, true, true, LevelDetail::ALL}, Case{true, false, false, LevelDetail::MAX_ONLY},
                        Case{true, true, false, LevelDetail::MAX_ONLY_BY_TEMPERATURE},
                        Case{true, false, true, LevelDetail::MAX_ONLY_BY_SRS},
                        Case{true, true, true, LevelDetail::MAX_ONLY_BY_TEMP_AND_SRS}}) {
    const LevelDetail level = level_detail_from_panel(c.group, c.by_temperature, c.by_srs);
    EXPECT_EQ(level, c.level);
    // Going back from the level must give the flags that produced it. Each split is combined with
    // group because ALL keeps no trace of a split flag: false, true, true reads back as no split
    // at all.
    EXPECT_EQ(is_max_only_style(level), c.group);
    EXPECT_EQ(splits_by_temperature(level), c.group && c.by_temperature);
    EXPECT_EQ(splits_by_srs(level), c.group && c.by_srs);
  }
}

}  // namespace
}  // namespace velto::notes
