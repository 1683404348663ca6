// The explanatory-note option of the end of a calc run: the configuration it gives the note, the
// stage-1 generation that writes nothing and the stage-4 note written under a free name.

#include "application/options/calc/explanatory_note_end.h"

#include <gtest/gtest.h>

#include <optional>

#include "application/go_tasks/manager_go_task.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/base_with_appendices.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "domain/explanatory_notes/notes/note_factory.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/panel_go_task.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// What the fake notes did, kept outside them because the factory hands each note over as a
// unique_ptr and the test has no hold on it. The two lower fields work the other way: the test
// sets them to steer the next note.
struct NoteCalls {
  std::vector<std::shared_ptr<const notes::SteadyStateNoteConfig>> configs;
  std::vector<stdfs::path> written;
  bool fail_generation = false;
  std::optional<stdfs::path> written_instead;  // where an exporter that finds the target busy writes
};

// Stands in for the steady-state note, so the tests see the configuration the option builds and
// the path it asks for without making a real document.
class FakeNote final : public notes::ExplanatoryNoteWithAppendices {
 public:
  explicit FakeNote(NoteCalls& calls) : calls_(&calls) {}
  void generate() override {
    // The configuration is recorded before the failure below, so a failed generation still leaves
    // its entry. The cast gives null if the option supplies a configuration of another type.
    calls_->configs.push_back(std::dynamic_pointer_cast<const notes::SteadyStateNoteConfig>(config));
    if (calls_->fail_generation) throw ValueError("нет моделей после фильтров");
  }
  stdfs::path export_(notes::IExporter&, const stdfs::path& output_path) override {
    const stdfs::path written = calls_->written_instead.value_or(output_path);
    // A real file is written, and the path returned is the one used, which may differ from the one
    // requested.
    velto::test::write_file(written, "note");
    calls_->written.push_back(written);
    return written;
  }

 private:
  // Not owned: it points to the fixture's record, which has to outlive the note.
  NoteCalls* calls_;
};

using NotePanelTask = test::PanelGoTask;

class NoteOption : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_paths_ = PATHS_WORK;
    PATHS_WORK.dir_result_date = dir_.path();
    // The creator captures the fixture, and each call makes a new note that reports to the same
    // calls_.
    notes::ExplanatoryNoteFactory::set_creator("steady_state", [this] { return std::make_unique<FakeNote>(calls_); });
  }
  void TearDown() override {
    // The factory would otherwise keep a lambda pointing to a destroyed fixture, and a later test
    // that makes a steady-state note would call it.
    notes::ExplanatoryNoteFactory::set_creator("steady_state", nullptr);
    PATHS_WORK = saved_paths_;
  }

  // The values are taken by copy, so the panel can be switched on here and each test lists only
  // the keys it is about.
  ExplanatoryNoteEndMainProcess option(yaml::Node values) {
    values.set("DISABLE_PANEL", false);
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.data_panel = DataPanel("1 Пояснительная записка", std::move(values));
    return ExplanatoryNoteEndMainProcess(std::move(kwargs));
  }

  velto::test::TempDir dir_;
  PathManagerWork saved_paths_;
  NoteCalls calls_;
  ManagerGoTask tasks_;
  EndMainProcessContext ctx_;
};

// Stage 1 runs the note for its drawings alone: generate() is called once with only_base set, and
// export_() is not called at all.
TEST_F(NoteOption, StageOneGeneratesWithoutWriting) {
  ctx_.additional_files = {text::to_path("/a/сечения.sch")};
  auto note = option(yaml::Node::mapping({{"SECTION_TITLE", "[3] Результаты"},
                                          {"create_drawings", true},
                                          {"add_disabled_elements", true},
                                          {"GROUP_BY_CONTROLLED_ELEMENTS", true},
                                          {"SPLIT_BY_SRS", true}}));
  note.prepare_drawings(ctx_);
  ASSERT_EQ(calls_.configs.size(), 1u);
  const auto& config = *calls_.configs[0];
  EXPECT_TRUE(config.only_base);
  // The configuration needs some output path, so it gets a temporary name in the result folder;
  // the checks after it show that no such file appears.
  EXPECT_EQ(config.output_path, text::path_text(dir_ / "_tmp_note.docx"));
  EXPECT_FALSE(stdfs::exists(dir_ / "_tmp_note.docx"));
  EXPECT_TRUE(calls_.written.empty());
  EXPECT_EQ(config.section_title, "[3] Результаты");
  EXPECT_EQ(config.detail_level, "max_only_by_srs");
  EXPECT_TRUE(config.include_disabled_elements);
  EXPECT_TRUE(config.group_by_temperature_conditions);
  // The panel above names no violation kinds, so this list is what the option fills in by itself.
  EXPECT_EQ(config.breach_types, "NOT_MODELED, HIGH_I, HIGH_S, LOW_U, HIGH_U, HIGH_SECTION");
  EXPECT_EQ(config.additional_files, std::vector<std::string>{"/a/сечения.sch"});
  // No "БМ" card: the power-balance choices are read from this card, with their defaults.
  EXPECT_EQ(config.data_panel_bm.find("FROM_SIPR")->as_bool(), true);
  EXPECT_EQ(config.data_panel_bm.find("FROM_RM")->as_bool(), false);
  EXPECT_FALSE(config.bm_rm_region_name.has_value());
}

// Three outcomes of a stage are told apart: switched off, failed but tolerated, and failed with
// the error passed on.
TEST_F(NoteOption, StageOneSkipsAndSwallowsGenerationErrors) {
  option(yaml::Node::mapping({{"SECTION_TITLE", "x"}, {"create_drawings", false}})).prepare_drawings(ctx_);
  EXPECT_TRUE(calls_.configs.empty());

  calls_.fail_generation = true;
  velto::test::LogCapture log;
  // This panel leaves create_drawings out and the note is still generated, as the logged failure
  // shows: a missing key counts as switched on, and only an explicit false skips the stage.
  EXPECT_NO_THROW(option(yaml::Node::mapping({{"SECTION_TITLE", "x"}})).prepare_drawings(ctx_));
  EXPECT_TRUE(log.contains("ПЗ prepare_drawings: ошибка при генерации записки: нет моделей после фильтров", "warning"));
  // Stage 4 lets the same error end the run.
  EXPECT_THROW(option(yaml::Node::mapping({{"SECTION_TITLE", "x"}})).save_result_processes(ctx_), ValueError);
}

// The usual name is taken beforehand, so the option has to move on to the name with (1) and leave
// the earlier file alone.
TEST_F(NoteOption, StageFourWritesUnderAFreeName) {
  velto::test::write_file(dir_ / text::to_path("Пояснительная_записка.docx"), "earlier");
  velto::test::LogCapture log;
  option(yaml::Node::mapping({{"SECTION_TITLE", "x"}, {"PROJECT", "Проект"}})).save_result_processes(ctx_);
  ASSERT_EQ(calls_.written.size(), 1u);
  EXPECT_EQ(calls_.written[0], dir_ / text::to_path("Пояснительная_записка(1).docx"));
  // This is the difference from stage 1, where the same field is true.
  EXPECT_FALSE(calls_.configs[0]->only_base);
  // The note is given every appendix of the run and cites no other.
  EXPECT_TRUE(calls_.configs[0]->run_appendices_given);
  EXPECT_EQ(calls_.configs[0]->project, "Проект");
  EXPECT_TRUE(log.contains("Пояснительная записка сохранена: " + text::path_text(dir_ / text::to_path("Пояснительная_записка(1).docx"))));
  // The section title is required.
  EXPECT_THROW(option(yaml::Node::mapping()).save_result_processes(ctx_), KeyError);
}

// Here the folder is empty, so the option asks for the plain name, and it is the exporter that
// settles on another. The log must follow the path export_() returns, or the user would be sent to
// a file that does not exist.
TEST_F(NoteOption, StageFourLogsTheFileTheExporterWrote) {
  const stdfs::path fallback = dir_ / text::to_path("Пояснительная_записка(1).docx");
  calls_.written_instead = fallback;
  velto::test::LogCapture log;
  option(yaml::Node::mapping({{"SECTION_TITLE", "x"}})).save_result_processes(ctx_);
  EXPECT_TRUE(log.contains("Пояснительная записка сохранена: " + text::path_text(fallback)));
  // The plain name is not part of the name with (1), since the bracket comes before the extension,
  // so this check cannot be tripped by the correct message.
  EXPECT_FALSE(log.contains("Пояснительная записка сохранена: " +
                            text::path_text(dir_ / text::to_path("Пояснительная_записка.docx"))));
}

}  // namespace
}  // namespace velto
