// The template set-up per target: the shipped workbooks on copies of the shipped templates, and the
// failures each target reports on its own.

#include "application/rastr_template_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/regime/network_workspace.h"
#include "support/temp_base_folder.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Every test works on copies: the workbooks go under the temporary base folder and the templates
// into a folder of their own. The settings point at those copies, so a configure call that writes
// leaves the shipped files alone.
class TemplateService : public ::testing::Test {
 protected:
  void SetUp() override {
    const stdfs::path shipped = test::source_root() / "help" / text::to_path("шаблоны");
    stdfs::create_directories(workbooks_);
    // There is no workbook for sch, since that template is set up together with rg2 as one target.
    for (const char* mark : {"rg2", "rst"}) {
      const stdfs::path name = text::to_path(std::string("add fields ") + mark + ".xlsx");
      stdfs::copy_file(shipped / name, workbooks_ / name);
    }
    for (const char* kind : {"rg2", "sch", "rst"}) {
      const stdfs::path source = text::to_path(test::rastr_template(kind));
      stdfs::copy_file(source, templates_ / source.filename());
      // pattern_path gives access to the setting itself, so this assignment redirects the target
      // to the copy.
      USER.common.pattern_path(kind) = text::path_text(templates_ / source.filename());
    }
  }

  test::TempBaseFolder base_;
  test::TempDir templates_;
  // The initializer reads base_, so this member has to stay declared after it.
  stdfs::path workbooks_ = base_ / "help" / text::to_path("шаблоны");
};

TEST_F(TemplateService, ShippedTemplatesAlreadyHoldTheProgramsFields) {
  // An unknown mark is skipped without an error, and the results keep the order asked for: three
  // marks give two results, rst first and rg2 second.
  const auto results = RastrTemplateService::configure({"rst", "нет", "rg2"});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].ok && results[1].ok);
  EXPECT_FALSE(results[1].tables.empty());
  EXPECT_EQ(RastrTemplateService::build_report(results),
            "✔ динамика.rst: добавлено полей — 0.\n✔ режим.rg2 + сечения.sch: добавлено полей — 0.");
  EXPECT_TRUE(RastrTemplateService::configure({"нет"}).empty());
  EXPECT_EQ(RastrTemplateService::build_report({}), "Не выбрано ни одного шаблона.");
}

TEST_F(TemplateService, EachTargetFailsOnItsOwn) {
  const stdfs::path rg2 = templates_ / text::to_path("режим.rg2");
  const std::string before = test::read_file(rg2);
  // The rg2 target needs both of its templates. Without the sch path it fails as a whole, while
  // rst, asked for in the same call, still succeeds.
  USER.common.path_pattern_sch.clear();
  EXPECT_EQ(RastrTemplateService::build_report(RastrTemplateService::configure({"rg2", "rst"})),
            "✖ режим.rg2 + сечения.sch: ошибка — Не задан путь к шаблону в настройках (path_pattern_sch)\n"
            "✔ динамика.rst: добавлено полей — 0.");
  // The rg2 copy is compared byte for byte, so a failed target may not leave its first template
  // half changed.
  EXPECT_EQ(test::read_file(rg2), before);

  stdfs::remove(workbooks_ / "add fields rst.xlsx");
  const auto missing = RastrTemplateService::configure({"rst"});
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].error, "Excel не найден: " + text::path_text(workbooks_ / "add fields rst.xlsx"));

  // Both the template path and the workbook folder are now wrong. The report names the folder, so
  // that check comes first, and its label stays динамика.rst although the setting ends in нет.rst.
  USER.common.path_pattern_rst = text::path_text(templates_ / text::to_path("нет.rst"));
  stdfs::remove_all(workbooks_);
  EXPECT_EQ(RastrTemplateService::build_report(RastrTemplateService::configure({"rst"})),
            "✖ динамика.rst: ошибка — Папка help/шаблоны не найдена");
}

}  // namespace
}  // namespace velto
