// The field set-up of templates: the workbook's layout, which template receives a table, what is
// added, skipped and saved, and the shipped workbooks against the shipped templates.

#include "infrastructure/rastr/rg2_template_updater.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/rastr_engine.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/error_of.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::rastr::templates {
namespace {

using velto::test::error_of;
namespace fs = std::filesystem;

// Updates rewrite template files, so each test works on copies in its own temporary folder. The
// rastr_ workspace does the updating, while results are read back through separate ones.
class TemplateUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    rg2_ = copy_template("rg2");
    sch_ = copy_template("sch");
    rastr_ = RastrEngine::create_workspace();
  }
  // The copy keeps the shipped file name, because a workbook sheet picks its template by that
  // name.
  fs::path copy_template(const std::string& kind) {
    const fs::path source = text::to_path(velto::test::rastr_template(kind));
    const fs::path target = dir_ / source.filename();
    fs::copy_file(source, target);
    return target;
  }
  // Columns of a template as a fresh workspace sees them (the workspace lives as long as the test).
  std::shared_ptr<engine::IColumns> columns(const fs::path& templ, const std::string& table) {
    // A new workspace loads the file from disk, so the checks see what was really saved and not
    // what rastr_ still holds in memory.
    readers_.push_back(RastrEngine::create_workspace());
    readers_.back()->load(engine::LoadMode::Load, "", text::path_text(templ));
    return readers_.back()->tables().item(table)->cols();
  }

  // A workbook: rows 1-4 metadata, row 5 captions, fields from row 6 (A name, C type, F title, Q flag).
  struct FieldRow {
    // These are cell values and not strings, so that a test can put a number, a text, a boolean or
    // nothing in a cell, as a real workbook may.
    xlsx::CellValue name, type, title, flag;
  };
  static void add_sheet(xlsx::Workbook& book, const std::string& name, const std::string& key,
                        const std::string& template_name, const std::vector<FieldRow>& fields) {
    xlsx::Worksheet& sheet = book.add_sheet(name);
    sheet.set_value(1, 1, std::string("Таблица"));
    sheet.set_value(2, 2, std::string(key.empty() ? "" : "Описание " + name));
    sheet.set_value(3, 2, key);
    sheet.set_value(4, 2, template_name);
    sheet.set_value(5, 1, std::string("Поле"));
    std::uint32_t row = 6;
    for (const FieldRow& f : fields) {
      sheet.set_value(row, 1, f.name);
      sheet.set_value(row, 3, f.type);
      sheet.set_value(row, 6, f.title);
      sheet.set_value(row, 11, std::string("  "));  // blanks only: not set
      sheet.set_value(row, 17, f.flag);
      ++row;
    }
  }
  fs::path fixture_workbook() {
    xlsx::Workbook book = xlsx::Workbook::create();
    // The flag column shows what counts as set: 1, " +01 " and 1.7 do, while 2 and "да" do not.
    // The row without a name is dropped although its flag is true. That leaves velto_mark, dname
    // and velto_real, and dname already exists in the template, so it tests the skipping.
    add_sheet(book, "node", "", "",
              {{std::string("velto_mark"), std::int64_t{3}, std::string("Метка"), std::int64_t{1}},
               {std::string("dname"), std::int64_t{2}, std::string("не меняется"), std::string(" +01 ")},
               {std::string("velto_two"), std::int64_t{1}, {}, std::int64_t{2}},
               {std::string("velto_yes"), std::int64_t{1}, {}, std::string("да")},
               {{}, std::int64_t{1}, {}, true},
               {std::string("velto_real"), std::string("abc"), {}, 1.7}});
    // This table is not in the template, so it has to be created, with Id as its key. The type 0.9
    // is there to show that a fraction is cut, not rounded.
    add_sheet(book, "velto_new", "Id", "", {{std::string("Id"), 0.9, std::string("Номер"), true}});
    add_sheet(book, "unused", "", "", {{std::string("x"), std::int64_t{1}, {}, false}});
    // The blanks around the sheet name and the letter case of the template name are deliberate:
    // the first must be trimmed, and the second must still match сечения.sch.
    add_sheet(book, " sechen ", "", "Сечения.SCH", {{std::string("velto_sch"), std::int64_t{1}, {}, std::string("1")}});
    const fs::path path = dir_ / "add fields rg2.xlsx";
    book.save(path);
    return path;
  }

  // Declared first and so destroyed last, after the workspaces that loaded files from this folder.
  velto::test::TempDir dir_;
  fs::path rg2_, sch_;
  std::unique_ptr<engine::IRastr> rastr_;
  std::vector<std::unique_ptr<engine::IRastr>> readers_;
};

TEST_F(TemplateUpdate, WorkbookRowsWithTheFlagBecomeFields) {
  const auto tables = parse_excel(fixture_workbook());
  ASSERT_EQ(tables.size(), 3u);  // the sheet without a flagged row is left out
  EXPECT_EQ(tables[0].name, "node");
  std::vector<std::string> names;
  for (const ColDef& c : tables[0].cols) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"velto_mark", "dname", "velto_real"}));
  EXPECT_EQ(tables[0].cols[0].tip, PR_BOOL);
  EXPECT_EQ(tables[0].cols[0].zag(), "Метка");
  // The blank cell that add_sheet writes in column 11 must leave the property out altogether, not
  // set it to an empty text.
  EXPECT_EQ(tables[0].cols[0].props.count(FL_DESC), 0u);
  EXPECT_EQ(tables[0].cols[2].tip, PR_REAL);  // "abc" is no type code
  EXPECT_EQ(tables[1].cols[0].tip, PR_INT);    // 0.9 cut to 0
  EXPECT_EQ(tables[1].key, "Id");
  EXPECT_EQ(tables[2].name, "sechen");
  // Parsing keeps the template name as it is written; letter case is only ignored later, when
  // tables are assigned to files.
  EXPECT_EQ(tables[2].template_name, "Сечения.SCH");
  // Applied to the workspace as it is: the section table is not loaded here, so it is created.
  rastr_->load(engine::LoadMode::Load, "", text::path_text(rg2_));
  std::vector<std::string> logs;
  // The workbook is the one that fixture_workbook saved under this name at the start of the test.
  for (const TableResult& r : apply_excel_without_save(*rastr_, dir_ / "add fields rg2.xlsx")) logs.push_back(r.log_text());
  EXPECT_EQ(logs, (std::vector<std::string>{"table=node добавлено=2 пропущено=1", "table=velto_new НОВАЯ добавлено=1",
                                            "table=sechen НОВАЯ добавлено=1"}));
  EXPECT_EQ(error_of<FileNotFoundError>([&] { parse_excel(dir_ / "нет.xlsx"); }),
            "Excel не найден: " + text::path_text(dir_ / "нет.xlsx"));
}

TEST_F(TemplateUpdate, TablesGoToTheirTemplatesAndARepeatAddsNothing) {
  const fs::path excel = fixture_workbook();
  // The second argument is the template for tables that name none, and the list holds the files a
  // named template may match. Each group pairs one file with its tables.
  const auto groups = group_tables_by_save_path(parse_excel(excel), rg2_, {rg2_, sch_});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].second.size(), 2u);  // node and the new table: no template name
  EXPECT_EQ(groups[1].second.at(0).name, "sechen");  // the name matched without regard to case

  const auto results = update_templates(*rastr_, rg2_, excel, {rg2_, sch_});
  std::vector<std::string> logs;
  for (const TableResult& r : results) logs.push_back(r.log_text());
  // Unlike in the test above, sechen is not reported as new: it is now applied to the sch
  // template, which already has that table.
  EXPECT_EQ(logs, (std::vector<std::string>{"table=node добавлено=2 пропущено=1", "table=velto_new НОВАЯ добавлено=1",
                                            "table=sechen добавлено=1"}));

  const auto node = columns(rg2_, "node");
  ASSERT_GE(node->find("velto_mark"), 0);
  EXPECT_EQ(node->item("velto_mark")->type(), engine::ColumnType::Switch);
  EXPECT_EQ(as_text(node->item("velto_mark")->prop(FL_ZAG)), "Метка");
  EXPECT_EQ(node->item("velto_real")->type(), engine::ColumnType::Real);
  EXPECT_EQ(as_text(node->item("dname")->prop(FL_ZAG)), "Дисп. название");  // an existing field is left alone
  EXPECT_GE(columns(rg2_, "velto_new")->find("Id"), 0);
  EXPECT_GE(columns(sch_, "sechen")->find("velto_sch"), 0);
  EXPECT_LT(columns(rg2_, "node")->find("velto_sch"), 0);
  EXPECT_TRUE(fs::exists(rg2_) && fs::exists(sch_));
  // The three entries are the two templates and the workbook.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3);  // no temporary left

  // On the second run the fields already exist, so each is skipped and nothing is added. This is
  // what makes it possible to repeat an update.
  for (const TableResult& r : update_templates(*rastr_, rg2_, excel, {rg2_, sch_})) EXPECT_EQ(r.added_count(), 0) << r.name;
}

TEST_F(TemplateUpdate, MissingFilesAndEmptyWorkbooksChangeNothing) {
  const std::string before = velto::test::read_file(rg2_);
  const fs::path missing = dir_ / "нет.rg2";
  // The valid rg2 template comes first in the list and the missing one second. The missing file
  // must be noticed before anything is saved, which the byte comparison at the end of the test
  // confirms.
  EXPECT_EQ(error_of<FileNotFoundError>([&] { update_templates(*rastr_, rg2_, fixture_workbook(), {rg2_, missing}); }),
            "Шаблон не найден: " + text::path_text(missing));
  EXPECT_EQ(error_of<FileNotFoundError>([&] { update_templates(*rastr_, missing, fixture_workbook()); }),
            "Шаблон не найден: " + text::path_text(missing));

  xlsx::Workbook book = xlsx::Workbook::create();
  // The field is valid but its flag is empty, so the workbook yields no tables, the result is
  // empty and the template is not changed.
  add_sheet(book, "node", "", "", {{std::string("velto_mark"), std::int64_t{3}, {}, {}}});
  const fs::path unflagged = dir_ / "пусто.xlsx";
  book.save(unflagged);
  EXPECT_TRUE(update_template(*rastr_, rg2_, unflagged).empty());
  EXPECT_EQ(velto::test::read_file(rg2_), before);
}

TEST_F(TemplateUpdate, BadTypesAndKeysAreReportedAndAFailingPhaseSavesNothing) {
  xlsx::Workbook book = xlsx::Workbook::create();
  // A numeric code outside 0 to 6 is an error of that one field. It is reported in the result and
  // does not throw, unlike a bad key, and differs from the text "abc", which falls back to the
  // real type.
  add_sheet(book, "node", "", "", {{std::string("velto_mark"), std::int64_t{9}, {}, std::int64_t{1}}});
  const fs::path bad_type = dir_ / "тип.xlsx";
  book.save(bad_type);
  const auto results = update_template(*rastr_, rg2_, bad_type);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].log_text(), "table=node добавлено=0 ошибок=1");
  EXPECT_EQ(results[0].cols.at(0).error, "Неверный тип поля velto_mark: 9 (ожидается от 0 до 6)");

  xlsx::Workbook keyed = xlsx::Workbook::create();
  // The key names one field that exists and one that does not. The velto_mark row is valid by
  // itself, so the test shows that a field added before the failure does not reach the file.
  add_sheet(keyed, "node", "ny,нет_поля", "", {{std::string("velto_mark"), std::int64_t{3}, {}, std::int64_t{1}}});
  const fs::path bad_key = dir_ / "ключ.xlsx";
  keyed.save(bad_key);
  // Read here and not at the start, so that only the failing key update is compared, whatever the
  // bad-type update did with the file.
  const std::string before = velto::test::read_file(rg2_);
  EXPECT_EQ(error_of<ValueError>([&] { update_template(*rastr_, rg2_, bad_key); }),
            "Ключ «ny,нет_поля» таблицы node называет отсутствующее поле нет_поля");
  EXPECT_EQ(velto::test::read_file(rg2_), before);
}

TEST(ShippedFieldWorkbooks, HoldTheOwnFieldsAndMatchTheShippedTemplates) {
  const fs::path folder = velto::test::source_root() / "help" / text::to_path("шаблоны");
  const auto rg2_tables = parse_excel(folder / "add fields rg2.xlsx");
  for (const FieldsTable& record : parameters_table()) {
    // Records with no fields of their own need nothing from the workbook, so they need no sheet
    // either.
    if (record.fields_my.empty()) continue;
    const auto sheet = std::find_if(rg2_tables.begin(), rg2_tables.end(),
                                    [&](const TableDef& t) { return t.name == record.name_table; });
    // This has to be an assertion that stops the test, because the loop below dereferences the
    // iterator.
    ASSERT_NE(sheet, rg2_tables.end()) << record.name_table;
    for (const std::string& field : text::split(record.fields_my, ","))
      EXPECT_TRUE(std::any_of(sheet->cols.begin(), sheet->cols.end(), [&](const ColDef& c) { return c.name == field; }))
          << record.name_table << "." << field;
  }

  velto::test::TempDir dir;
  auto rastr = RastrEngine::create_workspace();
  // The shipped templates are copied, so the update cannot alter the files in the source tree.
  for (const std::string kind : {"rg2", "sch", "rst"})
    fs::copy_file(text::to_path(velto::test::rastr_template(kind)),
                  dir / text::to_path(velto::test::rastr_template(kind)).filename());
  // These must be the shipped file names, which the copies keep.
  const fs::path rg2 = dir / "режим.rg2";
  const fs::path sch = dir / "сечения.sch";
  const fs::path rst = dir / "динамика.rst";
  const auto rg2_results = update_templates(*rastr, rg2, folder / "add fields rg2.xlsx", {rg2, sch});
  ASSERT_EQ(rg2_results.size(), rg2_tables.size());
  // Each field must be skipped as already present, so a field added to the workbook has to be
  // added to the shipped template as well, or this check fails with the name of the table.
  for (const TableResult& r : rg2_results) EXPECT_EQ(r.log_text(), fmt::format("table={} добавлено=0 пропущено={}", r.name, r.cols.size()));
  // For rst only the absence of additions and errors is required; the number of tables and skipped
  // fields is left open.
  for (const TableResult& r : update_templates(*rastr, rst, folder / "add fields rst.xlsx")) {
    EXPECT_EQ(r.added_count(), 0) << r.name;
    EXPECT_EQ(r.error_count(), 0) << r.name;
  }
}

}  // namespace
}  // namespace velto::rastr::templates
