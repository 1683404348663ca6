/*
 * Checks how a wildcard string becomes a list of extensions and how a file drop handler filters
 * paths by it. The wildcard tests call the static parser directly. The drop tests build a
 * temporary folder with real entries and pass paths through accepted() or OnDropFiles(), whose
 * callback stores what got through.
 */
#include "presentation/wx/wx_mixin/panel_task/path_list/file_drop_target_handler.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "presentation/gui_fixture.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using Texts = std::vector<std::string>;

TEST(FileDropTargetHandlerTest, ExtensionsOfTheWildcard) {
  const std::vector<std::pair<std::string, Texts>> cases{
      {"Файлы РМ (rst, rg2)|*.rst;*.rg2", {".rst", ".rg2"}},
      {"Файлы excel|*.xlsx;*.xls|Все файлы |*.*", {}},
      {"Файлы|*.*|Все файлы|*.*", {}},
      {"Книги|*.XLSX; xls ;*.xlsx|Word|*.docx", {".xlsx", ".xls", ".docx"}},
      {"Пусто|*|Книги|*.xlsx", {}},
      {"", {}},
  };
  for (const auto& [wildcard, expected] : cases)
    EXPECT_EQ(FileDropTargetHandler::extensions_from_wildcard(wildcard), expected) << wildcard;
}

class DropFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_gui();
    std::filesystem::create_directories(dir / "models");
    for (const char* name : {"winter.RG2", "notes.txt", "summer.rst", "report.pdf"}) test::write_file(dir / name, "x");
  }
  std::string at(const char* name) const { return text::path_text(dir / name); }

  test::TempDir dir;
};

TEST_F(DropFilterTest, TakesExistingFoldersAndFilesOfTheListedExtensions) {
  const FileDropTargetHandler models([](const Texts&) {}, true, "Файлы РМ (rst, rg2)|*.rst;*.rg2");
  // gone.rst has a listed extension but was not created on disk, so it drops out; winter.RG2
  // matches .rg2 regardless of case.
  EXPECT_EQ(models.accepted({at("models"), at("winter.RG2"), at("notes.txt"), at("gone.rst"), at("summer.rst")}),
            (Texts{at("models"), at("winter.RG2"), at("summer.rst")}));

  const FileDropTargetHandler any_file([](const Texts&) {}, false, "Файлы excel|*.xlsx;*.xls|Все файлы |*.*");
  EXPECT_EQ(any_file.accepted({at("report.pdf")}), (Texts{at("report.pdf")}));
  EXPECT_TRUE(any_file.accepted({at("models")}).empty());
}

TEST_F(DropFilterTest, ADropWithNothingLeftIsRefused) {
  Texts received;
  FileDropTargetHandler handler([&](const Texts& paths) { received = paths; }, false, "Книги|*.xlsx");
  wxArrayString dropped;
  dropped.Add(wxString::FromUTF8(at("notes.txt")));
  dropped.Add(wxString::FromUTF8(at("models")));
  EXPECT_FALSE(handler.OnDropFiles(0, 0, dropped));
  EXPECT_FALSE(handler.OnDropFiles(0, 0, wxArrayString()));
  EXPECT_TRUE(received.empty());

  // The list still holds the two refused paths, so one acceptable file is enough for true, and the
  // callback gets that file alone.
  FileDropTargetHandler rst([&](const Texts& paths) { received = paths; }, false, "РМ|*.rst");
  dropped.Add(wxString::FromUTF8(at("summer.rst")));
  EXPECT_TRUE(rst.OnDropFiles(0, 0, dropped));
  EXPECT_EQ(received, (Texts{at("summer.rst")}));
}

}  // namespace
}  // namespace velto::gui
