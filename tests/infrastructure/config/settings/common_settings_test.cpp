/*
 * Checks how the settings validate their template paths against the disk and, when repairs are
 * allowed, replace them with files from the packages folder. Outcomes are read in three places:
 * the changed settings, the returned lists of fixes and missing templates, and the dialogs or log
 * records shown to the user. A temporary base folder and scripted dialogs keep the tests away from
 * real settings and windows.
 */
#include "infrastructure/config/user/common_settings.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/rastr/template_folder.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"
#include "support/temp_base_folder.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class TemplateCheck : public ::testing::Test {
 protected:
  // Puts a template where the repair looks for it and returns the path text that a repaired
  // setting should hold.
  std::string put_template(std::string_view name) {
    const stdfs::path file = rastr_template_folder() / text::to_path(name);
    test::write_file(file, "{}");
    return text::path_text(file);
  }

  test::TempBaseFolder base;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  // Initialised from `dialogs`, so it must stay declared after it.
  InstalledDialogs installed{dialogs};
};

TEST_F(TemplateCheck, RepairsEmptyAndStalePathsFromThePackagesFolder) {
  const std::string rg2 = put_template("режим.rg2");
  const std::string sch = put_template("сечения.sch");
  const std::string own_rst = text::path_text(base / "мои/динамика.rst");
  test::write_file(base / "мои/динамика.rst", "{}");
  CommonSettings common;
  common.path_pattern_sch = "/старый/сечения.sch";
  common.path_pattern_rst = "  " + own_rst + " ";  // an existing path, blanks around it
  common.path_pattern_trn = "/нет/трансформаторы.trn";

  // Each kind of path ends differently. The empty rg2 path is filled in without a report, the
  // stale sch path is replaced and listed as a fix, and the existing rst path stays. Templates
  // absent from the packages folder are listed as missing with their old path in brackets, empty
  // for those never set.
  const TemplateCheckResult result = common.check_pattern_path(true);
  EXPECT_EQ(common.path_pattern_rg2, rg2);
  EXPECT_EQ(common.path_pattern_sch, sch);
  // Blanks are ignored when looking for the file, but the stored text is not trimmed.
  EXPECT_EQ(common.path_pattern_rst, "  " + own_rst + " ");
  EXPECT_EQ(result.fixes, std::vector<std::string>{"сечения.sch (/старый/сечения.sch на " + sch + ")"});
  EXPECT_EQ(result.missing, (std::vector<std::string>{"трансформаторы.trn (/нет/трансформаторы.trn)", "анцапфы.anc ()",
                                                       "графика.grf ()", "траектория утяжеления.ut2 ()",
                                                       "контр-е величины.kpr ()"}));
  // Fixes and missing templates get a dialog each, fixes first.
  ASSERT_EQ(dialogs->shown().size(), 2u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Ошибка задания пути к шаблонам");
  EXPECT_EQ(dialogs->shown()[0].text,
            "В настройках исправлены пути к шаблонам: \n сечения.sch (/старый/сечения.sch на " + sch + ")");
  EXPECT_EQ(dialogs->shown()[1].text,
            "Исправьте в настройках путь к шаблонам:\n трансформаторы.trn (/нет/трансформаторы.trn), \nанцапфы.anc (), \n"
            "графика.grf (), \nтраектория утяжеления.ut2 (), \nконтр-е величины.kpr ()");
}

TEST_F(TemplateCheck, WithoutRepairsAMissingTemplateIsReportedEvenWhenThePackageHasIt) {
  put_template("режим.rg2");
  CommonSettings common;
  const TemplateCheckResult result = common.check_pattern_path(false);
  // With repairs off the setting stays empty although the packages folder holds the file, and the
  // template counts as missing.
  EXPECT_EQ(common.path_pattern_rg2, "");
  EXPECT_EQ(result.missing.front(), "режим.rg2 ()");
  EXPECT_TRUE(result.fixes.empty());
}

TEST_F(TemplateCheck, AChildLogsInsteadOfShowingDialogs) {
  test::LogCapture log;
  CommonSettings common;
  common.check_pattern_path(false, TemplateReport::log);
  EXPECT_TRUE(dialogs->shown().empty());
  EXPECT_TRUE(log.contains("Исправьте в настройках путь к шаблонам:", "warning"));
}

TEST(CommonSettings, TemplateMapInTemplateOrder) {
  CommonSettings common;
  common.path_pattern_kpr = "k";
  common.path_pattern_rg2 = "r";
  // The order is fixed and does not follow assignment: kpr is set first here but comes last.
  const auto map = common.get_dict_pattern();
  ASSERT_EQ(map.size(), 8u);
  EXPECT_EQ(map.front(), (std::pair<std::string, std::string>{"режим.rg2", "r"}));
  EXPECT_EQ(map[6].first, "траектория утяжеления.ut2");
  EXPECT_EQ(map.back(), (std::pair<std::string, std::string>{"контр-е величины.kpr", "k"}));
  EXPECT_EQ(common.pattern_path("kpr"), "k");
  // Short names are case-sensitive, so "RG2" is an unknown key.
  EXPECT_THROW(common.pattern_path("RG2"), KeyError);
}

}  // namespace
}  // namespace velto
