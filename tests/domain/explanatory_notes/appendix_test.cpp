/*
 * Builds appendices of an explanatory note and reads back their captions, order and numbering. An
 * appendix takes its letter from its title, numbers captions as items are added, and turns into a
 * Node whose content list points at tables and figures by index. The manager sorts appendices by
 * letter, merges neighbours of one title and leaves section kinds out of the written result. A
 * separate counter numbers tables from a pattern with a bracketed start value, so a pattern has to
 * be set before a number is drawn; the same object also hands out workbook paths that do not
 * clash.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/core/base.h"
#include "support/temp_dir.h"

namespace velto::notes {
namespace {

std::shared_ptr<AppendixBase> appendix(const std::string& title, AppendixType type = AppendixType::TABLES) {
  return std::make_shared<AppendixBase>(title, type);
}

// Gives the titles in the order in which they would be written, which makes sorting, merging and
// the omission of section kinds visible in one list.
std::vector<std::string> titles(const AppendixManager& manager) { return manager.get_table_of_appendices(); }

TEST(AppendixBase, NumberedCaptionsAndContentItems) {
  AppendixBase v("Приложение В Таблицы", AppendixType::TABLES);
  v.add_paragraph("Вступление");
  // An empty caption in the map does not matter: the appendix sets its own, and without a title
  // the caption ends at the number, with no dashes.
  v.add_table(Node::map({{"caption", ""}}));
  v.add_table(std::make_shared<TableBase>("объект"), "Итоги");
  v.add_figure("схема.png", "Схема");
  v.add_subsection(AppendixSubsection("Пояснения"));
  EXPECT_EQ(v.tables[0].caption, "Таблица В.1");
  EXPECT_EQ(v.tables[1].caption, "Таблица В.2 -- Итоги");
  // Figures have a counter of their own, so the first one is В.1 although two tables came before
  // it.
  EXPECT_EQ(v.figures[0].caption, "Рисунок В.1 -- Схема");
  EXPECT_EQ(v.get_letter(), "В");
  EXPECT_EQ(v.get_title(), "Приложение В Таблицы");

  const Node entry = v.build();
  EXPECT_EQ(entry.text_at("type"), "tables");
  // The content list keeps the order of the add calls, while each index counts within its own
  // kind. The figure is the fourth item added but has index 0.
  EXPECT_EQ(entry.get("content"),
            Node::list({Node::map({{"type", "paragraph"}, {"text", "Вступление"}}),
                        Node::map({{"type", "table"}, {"index", 0}}), Node::map({{"type", "table"}, {"index", 1}}),
                        Node::map({{"type", "figure"}, {"index", 0}}), Node::map({{"type", "subsection"}, {"index", 0}})}));
  // The item carries two captions: the inner table keeps "объект", while the appendix stores
  // "Таблица В.2 -- Итоги" beside it.
  EXPECT_EQ(entry.list_at("tables")[1].get("table").text_at("caption"), "объект") << "a table object gives its item";
  EXPECT_EQ(entry.list_at("figures")[0].text_at("path"), "схема.png");
  EXPECT_EQ(entry.list_at("subsections")[0], Node::map({{"title", "Пояснения"}, {"content", Node::list()}}));

  // The brackets are dropped from the letter and the dotted part stays, so the first table becomes
  // В.2 plus .1.
  AppendixBase sub("Приложение [В.2] Часть", AppendixType::TABLES);
  sub.add_table(Node::map());
  EXPECT_EQ(sub.tables[0].caption, "Таблица В.2.1");
}

TEST(AppendixKinds, TechnicalSpecificationAndShortCircuitResults) {
  TechnicalSpecificationAppendix spec;
  // The data given here has no influence; the appendix has fixed text.
  spec.populate_from_data(Node::map({{"ignored", 1}}));
  EXPECT_EQ(spec.get_letter(), "А");
  EXPECT_EQ(spec.appendix_type, AppendixType::TECHNICAL_SPECIFICATION);
  EXPECT_EQ(spec.content.back().text_at("text"), "Техническое задание на проектирование.");

  velto::test::TempDir dir;
  velto::test::write_file(dir / "схема.png", "png");
  ShortCircuitResultsAppendix results;
  EXPECT_EQ(results.get_title(), "Приложение Г Результаты расчёта токов КЗ");
  // A figure whose file does not exist is skipped and uses up no number, so the next one is still
  // Г.1.
  results.add_sc_calculation_figures("2030", dir / "нет.png");
  EXPECT_TRUE(results.figures.empty());
  results.add_sc_calculation_figures("2030", dir / "схема.png");
  EXPECT_EQ(results.figures[0].caption, "Рисунок Г.1 -- Расчётная схема на 2030 г.");
  results.add_breaker_check_table(Node::map());
  results.add_disconnector_check_table(Node::map());
  results.add_ct_check_table(Node::map());
  results.add_plc_check_table(Node::map());
  // The four check tables share one counter in the order of the calls, so the last one, for ПЛК,
  // is number 4.
  EXPECT_EQ(results.tables[3].caption, "Таблица Г.4 -- Проверка ПЛК");
  EXPECT_EQ(ShortCircuitResultsAppendix("Д").get_letter(), "Д");
}

TEST(AppendixManager, PartsOfOneTitleMergeWithShiftedIndexes) {
  AppendixManager manager;
  auto first = appendix("Приложение В Результаты");
  first->add_table(Node::map({{"caption", "a"}}));
  first->add_table(Node::map({{"caption", "b"}}));
  auto second = appendix("Приложение В Результаты");
  second->add_table(Node::map({{"caption", "c"}}), "Третья");
  second->add_figure("f.png");
  manager.add_appendix(first);
  manager.add_appendix(second);
  // The manager keeps both parts as they were added; they are joined only when the result is
  // built.
  EXPECT_EQ(manager.get_appendix("В").size(), 2u);

  const Node all = manager.build_all();
  ASSERT_EQ(all.size(), 1u);
  const Node& merged = all.as_list()[0];
  EXPECT_EQ(merged.list_at("tables").size(), 3u);
  // The first part brought two tables, so index 0 of the second part is shifted to 0 + 2 = 2. It
  // brought no figures, so the figure index below stays 0.
  EXPECT_EQ(merged.list_at("content")[2], Node::map({{"type", "table"}, {"index", 2}}));
  EXPECT_EQ(merged.list_at("content")[3], Node::map({{"type", "figure"}, {"index", 0}}));
  EXPECT_EQ(merged.list_at("tables")[2].text_at("caption"), "Таблица В.1 -- Третья") << "captions are not renumbered";
}

TEST(AppendixManager, OnlyNeighboursMergeAndLettersFollowTheAlphabet) {
  AppendixManager manager;
  manager.add_appendix(appendix("Приложение В X"));
  manager.add_appendix(appendix("Приложение В Y"));
  // The title X returns after Y. Sorting keeps the order of adding within one letter, so the two X
  // are not neighbours and stay separate entries.
  manager.add_appendix(appendix("Приложение В X"));
  manager.add_appendix(appendix("Приложение Я Последнее"));
  manager.add_appendix(appendix("Приложение В.1 Часть"));
  manager.add_appendix(appendix("Приложение Б Первое"));
  manager.add_appendix(appendix("Без буквы"));
  // The dotted letter В.1 comes after Я, not next to В, and so does the title without a letter,
  // which is listed with two trailing blanks.
  EXPECT_EQ(titles(manager),
            (std::vector<std::string>{"Приложение Б Первое", "Приложение В X", "Приложение В Y", "Приложение В X",
                                      "Приложение Я Последнее", "Приложение В.1 Часть", "Без буквы  "}));
}

TEST(AppendixManager, SectionKindsAreKeptButNeverWritten) {
  AppendixManager manager;
  // As a condition the manager tells whether there is anything to write, so an empty one is false.
  EXPECT_FALSE(manager);
  manager.add_appendix(appendix("Приложение Д Баланс", AppendixType::SECTION_BM));
  manager.add_appendix(appendix("Приложение Е БРМ", AppendixType::SECTION_BRM));
  EXPECT_FALSE(manager) << "section kinds alone do not count";
  EXPECT_TRUE(titles(manager).empty());
  // Lookups still see the section kinds; only the written list and the condition above pass over
  // them.
  EXPECT_EQ(manager.get_all_appendices().size(), 2u);
  EXPECT_EQ(manager.get_appendix_by_type(AppendixType::SECTION_BM).size(), 1u);
  EXPECT_EQ(manager.get_first_letter_by_type(AppendixType::SECTION_BRM), "Е");
  // A kind that no appendix has gives an empty optional, not an empty letter.
  EXPECT_FALSE(manager.get_first_letter_by_type(AppendixType::GRAPHS));
  EXPECT_TRUE(is_section(AppendixType::SECTION_HARDWARE_REQUIREMENTS));
  EXPECT_FALSE(is_section(AppendixType::VARIOUS));

  // Creates the appendix and registers it in one step; the pointer returned is the same object the
  // manager holds, so later additions show up in the result.
  auto graphs = manager.create_appendix("Приложение А Рисунки", AppendixType::GRAPHS);
  EXPECT_TRUE(manager);
  EXPECT_TRUE(manager.has_appendix(AppendixType::GRAPHS));
  EXPECT_EQ(manager.get_appendix("А").front(), graphs);
  EXPECT_EQ(titles(manager), (std::vector<std::string>{"Приложение А Рисунки"}));
}

TEST(AppendixManager, NextFreeLetter) {
  AppendixManager manager;
  manager.add_appendix(appendix("Приложение А a"));
  manager.add_appendix(appendix("Приложение Б b"));
  manager.add_appendix(appendix("Приложение В.1 c"));
  // В.1 does not occupy the plain letter В, so В is the first free one after А and Б.
  EXPECT_EQ(manager._get_next_letter(), "В");
  // Occupies the whole alphabet. А and Б get a second appendix, which is allowed.
  for (const std::string& letter : AppendixManager::LETTERS()) manager.add_appendix(appendix("Приложение " + letter + " x"));
  try {
    manager._get_next_letter();
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "All appendix letters are used");
  }
  EXPECT_EQ(AppendixManager::LETTERS().size(), 25u);
}

TEST(AppendixNameTables, NumberingFromThePattern) {
  AppendixNameTables names;
  // The plus turns each lambda into a function pointer; without it the list would have three
  // different types and no common one for the loop. All three calls must refuse to work before a
  // pattern is set.
  for (auto call : {+[](AppendixNameTables& n) { n.next_num(); }, +[](AppendixNameTables& n) { n.get_now_table(); },
                    +[](AppendixNameTables& n) { n.get_pattern(); }}) {
    try {
      call(names);
      FAIL();
    } catch (const ValueError& e) {
      EXPECT_STREQ(e.what(), "Шаблон имени таблицы не инициализирован");
    }
  }
  names.set_pattern("Таблица В.[3] - Итоги");
  // The bracketed number is the first one handed out, and each later call gives the next.
  EXPECT_EQ(names.next_num(), 3);
  auto info = names.get_now_table();
  EXPECT_TRUE(info->number.is_null());
  EXPECT_EQ(names.next_num(), 4);
  names.get_now_table();
  EXPECT_EQ(names.next_num(), 5);
  // Each get_now_table call adds an entry, two so far, while next_num adds none: the numbers have
  // reached 5.
  EXPECT_EQ(names.tables_info.size(), 2u);
  // replace_num puts the given text in place of the brackets and does not look at the counter.
  EXPECT_EQ(names.get_pattern().replace_num("7"), "Таблица В.7 - Итоги");

  EXPECT_THROW(names.set_pattern("Таблица 1", "панель «П», поле «Ф»"), ValueError);
  EXPECT_EQ(names.next_num(), 6) << "a refused pattern leaves the numbering as it was";
  // A new accepted pattern restarts the counter at its own number, but the table entries collected
  // so far remain.
  names.set_pattern("[1]");
  EXPECT_EQ(names.next_num(), 1);
  EXPECT_EQ(names.tables_info.size(), 2u);
}

// The pivots and the tables of controlled elements both go into "Приложение В": one counter.
TEST(AppendixManager, TablesOfOneAppendixRunOnUnderOneCounter) {
  AppendixManager manager;
  const char* title = "Приложение В Результаты расчетов в табличном виде";
  auto pivots = manager.create_appendix(title, AppendixType::TABLES);
  pivots->name_tables.set_pattern("Таблица В.[1] - Сводные данные");
  // The call belongs after set_pattern, which resets the counter, and before the first next_num.
  manager.continue_numbering(*pivots);
  EXPECT_EQ(pivots->name_tables.next_num(), 1) << "the first to number starts at the pattern's number";
  EXPECT_EQ(pivots->name_tables.next_num(), 2);

  auto controlled = std::make_shared<AppendixBase>(title, AppendixType::TABLES);
  controlled->name_tables.set_pattern("Таблица В.[1] - Результаты расчетов");
  manager.continue_numbering(*controlled);
  // The pivots used 1 and 2. Both patterns have the same text before the number, "Таблица В.", so
  // this one goes on at 3; the differing text after the number does not matter.
  EXPECT_EQ(controlled->name_tables.next_num(), 3);
  manager.add_appendix(controlled);

  // Another numbering text, or a pattern that starts further on, keeps its own numbers.
  auto other = std::make_shared<AppendixBase>(title, AppendixType::TABLES);
  other->name_tables.set_pattern("Таблица В.2.[1] - Токи");
  manager.continue_numbering(*other);
  // Here the text before the number is "Таблица В.2.", so the tables already numbered under
  // "Таблица В." do not count.
  EXPECT_EQ(other->name_tables.next_num(), 1);
  auto later = std::make_shared<AppendixBase>(title, AppendixType::TABLES);
  later->name_tables.set_pattern("Таблица В.[10] - Прочее");
  manager.continue_numbering(*later);
  // The pattern starts at 10, beyond the next common number, and is not pulled back.
  EXPECT_EQ(later->name_tables.next_num(), 10);
}

TEST(AppendixNameTables, WorkbookPathsNeverCollide) {
  velto::test::TempDir run;
  AppendixNameTables violations;
  EXPECT_EQ(violations.build_path_xl(run.path(), "5", "Нарушения", "В"),
            velto::text::path_text(run / "Приложение В Таблицы 5 Нарушения.xlsx"));
  // Empty parts leave their separating blanks in the name, hence the two blanks before the
  // extension.
  const std::string blank = violations.build_path_xl(run.path());
  EXPECT_EQ(blank, velto::text::path_text(run / "Таблицы  .xlsx"));
  EXPECT_EQ(violations.build_path_xl(run.path()), blank) << "the same object gets its name again";

  AppendixNameTables other;
  EXPECT_EQ(other.build_path_xl(run.path()), velto::text::path_text(run / "Таблицы  (1).xlsx"))
      << "another option with empty parts must not overwrite the first one's workbook";
  {
    AppendixNameTables gone;
    // A file already on disk blocks its name too, even though no other object has asked for it.
    velto::test::write_file(run / "Таблицы 7 .xlsx", "written");
    EXPECT_EQ(gone.build_path_xl(run.path(), "7"), velto::text::path_text(run / "Таблицы 7 (1).xlsx"));
  }
  // The last argument names a subfolder, which the call creates. The blank letter drops the
  // "Приложение" prefix.
  EXPECT_EQ(other.build_path_xl(run.path(), "1", "Итог", "", "Таблицы rg2"),
            velto::text::path_text(run / "Таблицы rg2" / velto::text::to_path("Таблицы 1 Итог.xlsx")));
  EXPECT_TRUE(std::filesystem::is_directory(run / "Таблицы rg2"));
  // Parts from user text (model and table names, letters) never lead out of the run folder.
  EXPECT_EQ(other.build_path_xl(run.path(), "2", "110/220 кВ, ../../x.", "../В", "../../y"),
            velto::text::path_text(run / "______y" / velto::text::to_path("Приложение ___В Таблицы 2 110_220 кВ, ______x..xlsx")));
}

}  // namespace
}  // namespace velto::notes
