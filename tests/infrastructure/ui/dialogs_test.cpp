/*
 * Checks how messages and questions reach the user, or the log when there is nobody to ask. Calls
 * go through the static Dialogs functions to whatever object InstalledDialogs has put in place, so
 * each test installs its own before the first call. The scripted object answers questions from a
 * queue and records what it was shown, which the tests then compare. The last test sends a warning
 * from a child process through the pool to the object installed in the parent.
 */
#include "infrastructure/ui/dialogs.h"

#include <gtest/gtest.h>

#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

TEST(Dialogs, WithoutDialogsNothingIsShownAndQuestionsAreAnsweredNo) {
  // Installing null makes the state explicit.
  InstalledDialogs none(nullptr);
  test::LogCapture log;
  EXPECT_FALSE(Dialogs::available());
  EXPECT_FALSE(Dialogs::dialog_yes_no("Вопрос", "Продолжить?"));
  Dialogs::dialog_ok_alert("Внимание", "Модель без графики");
  Dialogs::dialog_calc_finished("Затрачено 5 сек.", std::nullopt);
  // Title and text are joined into one log line, as a warning for questions and alerts; the end of
  // a calculation is logged as information.
  EXPECT_TRUE(log.contains("Вопрос: Продолжить?", "warning"));
  EXPECT_TRUE(log.contains("Внимание: Модель без графики", "warning"));
  EXPECT_TRUE(log.contains("Затрачено 5 сек.", "info"));
}

TEST(Dialogs, ScriptedAnswersInTurnThenTheDefault) {
  auto dialogs = std::make_shared<ScriptedDialogs>(true, false);
  InstalledDialogs installed(dialogs);
  dialogs->push_answers({true, false, true});
  std::vector<bool> answers;
  // Three answers are queued for four questions, so the last one gets the default, false.
  for (int i = 0; i < 4; ++i) answers.push_back(Dialogs::dialog_yes_no("Вопрос", std::to_string(i)));
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false}));
  Dialogs::dialog_ok("Сведения", "Готово");
  Dialogs::dialog_ok_alert("Внимание", "Проверьте");
  const CalcMessagesByCategory messages{{"Ошибка", {{"Панель", "сбой"}}}};
  Dialogs::dialog_calc_finished("", std::filesystem::path("/результаты"), messages);
  // Plain messages and alerts are recorded in separate lists, so neither may turn up in the other.
  EXPECT_EQ(dialogs->shown(), (std::vector<ScriptedDialogs::Shown>{{"Сведения", "Готово"}}));
  EXPECT_EQ(dialogs->warnings(), (std::vector<ScriptedDialogs::Shown>{{"Внимание", "Проверьте"}}));
  ASSERT_EQ(dialogs->finished().size(), 1u);
  EXPECT_EQ(dialogs->finished()[0].results_dir, std::filesystem::path("/результаты"));
  EXPECT_EQ(dialogs->finished()[0].calc_messages_by_category, messages);
}

TEST(Dialogs, AChildsWarningIsShownByTheMainProcess) {
  test::TempDir dir;
  test::write_file(dir / "warn1.rg2", "");
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  PoolOptions options;
  options.count_process = 1;
  options.run_folder = dir.path();
  // The warning is raised in the child, but the object that records it exists only here; it must
  // have arrived by the time execute returns.
  RunMultiprocessing::execute({dir / "warn1.rg2"}, "test.model", options);
  EXPECT_EQ(dialogs->warnings(), (std::vector<ScriptedDialogs::Shown>{{"Внимание", "Проверьте модель warn1"}}));
}

}  // namespace
}  // namespace velto
