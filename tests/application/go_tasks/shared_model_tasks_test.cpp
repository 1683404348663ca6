// The shared model tasks on one loaded sample model, without a run: what the filter needs loaded,
// and the extra package file with and without its side-file registration.

#include <gtest/gtest.h>

#include "application/go_tasks/go_tasks.h"
#include "core/error/error.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/rastr/command_fixture.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

using test::error_of;

// Creates a fresh task for the named panel on every call, so nothing carries over between checks.
// The TaskAll is a default one, as no run stands behind it.
std::unique_ptr<CommonGoTask> make(std::string_view name, yaml::Node values) {
  return GO_TASKS[name].create_model_task(
      BasePanelKwargs(DataPanel(DataPanel::get_key(0, name), std::move(values)), std::make_shared<const TaskAll>()));
}

// A mapping with a single key; tests that need more keys add them to the result.
yaml::Node one(const char* key, yaml::Node value) {
  yaml::Node node = yaml::Node::mapping();
  node.set(key, std::move(value));
  return node;
}

// SampleModel supplies the loaded model and its folder; the exchange is what a task's run takes as
// its second argument.
class SharedTasks : public rastr::test::SampleModel {
 protected:
  LocalExchange exchange_;
};

// Conditions on the file name can be judged without opening the model, while one on node values
// needs it loaded. The sample is a winter 2026 model, so "зим" passes and "лет" does not. The
// limit of -1000000 settles the pn conditions whatever node 5 really holds.
TEST_F(SharedTasks, FilterLoadsTheModelOnlyForModelValueConditions) {
  const struct {
    const char* text;
    bool needs_model;
    bool passes;
  } cases[] = {
      {"{years: 2026 & season: зим}", false, true},
      {"{season: лет}", false, false},
      {"", false, true},
      {"{ny=5: pn > -1000000}", true, true},
      {"{season: лет}\n{ny=5: pn < -1000000}", true, false},
  };
  // Both panel names must give the same answers for the same text.
  for (const char* panel : {"Фильтр РМ (в текстовом формате)", "Фильтр РМ"})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(panel) + ": " + c.text);
      const auto task = make(panel, one("VALUE", c.text));
      // need_load_rm answers from the panel text alone, before run is called. The model here is
      // loaded in every case, so only the answer is tested.
      EXPECT_EQ(task->need_load_rm(), c.needs_model);
      EXPECT_EQ(task->run(rm(), exchange_), c.passes);
    }
}

TEST_F(SharedTasks, ModelConditionOnANonStandardNamePasses) {
  // The content is still that of the sample; only the file name no longer follows the standard.
  const auto path = rastr::test::copy_sample(dir_ / "odd", {".rg2"}, "модель без имени");
  rastr::RastrModelGOST odd(path);
  odd.fl.load();
  // The capture has to exist before the task runs, or the message would be missed.
  test::LogCapture log;
  // The condition is false for node 5 and would reject the model if it were applied. The pass
  // therefore comes from the unrecognised name.
  EXPECT_TRUE(make("Фильтр РМ", one("VALUE", "{ny=5: pn < -1000000}"))->run(odd, exchange_));
  EXPECT_TRUE(log.contains("Имя файла модель без имени.rg2 не распознано по ГОСТ, фильтр с условиями по РМ не "
                           "применяется — файл проходит."))
      << log.text();
}

TEST_F(SharedTasks, ExtraFileLoadAndItsSideFileRegistration) {
  const auto sch = dir_ / text::to_path(rastr::test::SAMPLE_STEM + ".sch");
  yaml::Node values = one("PATH_FILE", text::path_text(sch));
  values.set("SAVE_WITH_NAME_RM", true);
  // Cleared first, so that the single entry counted below is the one this task adds.
  rm().fl.additional_uploaded_files.clear();
  EXPECT_TRUE(make("Загрузка файла формата RastrWin3", values)->run(rm(), exchange_));
  ASSERT_EQ(rm().fl.additional_uploaded_files.size(), 1u);
  // An entry holds the extension first, dot included.
  EXPECT_EQ(rm().fl.additional_uploaded_files[0].first, ".sch");
  EXPECT_TRUE(rm().fl.additional_uploaded_files[0].second.empty());

  const auto ut2 = dir_ / text::to_path("траектория.ut2");
  std::filesystem::copy_file(test::source_root() / "resources" / "rastr_templates" / text::to_path("траектория утяжеления.ut2"), ut2);
  // SAVE_WITH_NAME_RM is still true in these values. A .ut2 may be loaded by this panel, but it
  // cannot be registered to be saved along with the model, and that is what gets refused.
  values.set("PATH_FILE", text::path_text(ut2));
  EXPECT_EQ(error_of<RuntimeError>([&] { make("Загрузка файла формата RastrWin3", values)->run(rm(), exchange_); }),
            "Панель [Загрузка файла формата RastrWin3]. [Расширение .ut2 не предусмотрено для добавления в "
            "дополнительные загруженные файлы]");
  // A model file is refused by its extension, in either case of letters. The path does not exist,
  // yet the message is about the extension, so that check comes first.
  EXPECT_NE(error_of<RuntimeError>([&] {
              make("Загрузка файла формата RastrWin3", one("PATH_FILE", "/x/Модель.RST"))->run(rm(), exchange_);
            }).find("Выбран .rst."),
            std::string::npos);
}

}  // namespace
}  // namespace velto
