/*
 * Checks the replace-or-keep decision for output files: the first path that already exists raises
 * one question, and the held answer then settles later paths. Dialogs are scripted, so the tests
 * can count the questions.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/text/path_text.h"
#include "domain/mixin/overwrite_new_file.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

TEST(OverwriteNewFile, AsksOnceForAnExistingFileAndKeepsTheAnswer) {
  test::TempDir dir;
  const auto existing = dir / "a.png";
  test::write_file(existing, "x");
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    auto dialogs = std::make_shared<ScriptedDialogs>(true, !answer);
    dialogs->push_answers({answer});
    const InstalledDialogs installed(dialogs);
    // A fresh object for each round, since the answer is held for the object's lifetime.
    OverwriteNewFile overwrite;
    // This must come first: a free path is accepted without storing an answer, so the next call
    // still asks.
    EXPECT_TRUE(overwrite.check_new_file(dir / "free.png")) << "a free path asks nothing";
    EXPECT_EQ(overwrite.check_new_file(existing), answer);
    // the held answer decides every later path, free ones too
    EXPECT_EQ(overwrite.check_new_file(dir / "other.png"), answer);
    EXPECT_EQ(overwrite.check_new_file(existing), answer);
    ASSERT_EQ(dialogs->asked().size(), 1u);
    EXPECT_EQ(dialogs->asked()[0].caption, "Внимание!");
    EXPECT_EQ(dialogs->asked()[0].text, "Заменить файлы в папке: " + text::path_text(dir.path()));
  }
}

TEST(OverwriteNewFile, WithoutDialogsAnExistingFileIsNotReplaced) {
  test::TempDir dir;
  test::write_file(dir / "a.png", "x");
  // With no dialogs installed nobody can be asked, and the cautious answer is taken.
  const InstalledDialogs none(nullptr);
  OverwriteNewFile overwrite;
  EXPECT_FALSE(overwrite.check_new_file(dir / "a.png"));
}

}  // namespace
}  // namespace velto
