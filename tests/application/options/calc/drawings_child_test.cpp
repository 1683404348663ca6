// The drawings of a model process: a model whose graphics no drawing can be made of keeps no copies and
// no pictures, says so once naming its .grf, table and rows, and another model still gets its drawings.

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/calc/drawings_child.h"
#include "core/text/path_text.h"
#include "domain/with_disable/violations/breach.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The fixture swaps process-wide settings for its own: the result folder in PATHS_WORK, the Rastr
// templates, the counters and the message collector. They are shared by the whole test program, so
// TearDown puts back the paths and drops the templates and messages; otherwise a later test would
// start with them.
class DrawingsChild : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole PATHS_WORK is kept, not just the folder changed below, so a test may alter other
    // paths and still leave them as they were.
    saved_paths_ = PATHS_WORK;
    PATHS_WORK.dir_result_date = run_.path();
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    // The names registered here include comb_id, which situation() sets before each call of the
    // option.
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CalcMessagesCollector::clear();
  }
  void TearDown() override {
    CalcMessagesCollector::clear();
    rastr::RastrFile::patterns.reset();
    PATHS_WORK = saved_paths_;
  }
  // The sample model with its graphics, copied into a folder of its own.
  std::unique_ptr<rastr::RastrModelGostCalc> model(const std::string& folder) {
    // Each model gets its own folder because the copies share one file stem; two models in one
    // folder would overwrite each other.
    const stdfs::path dir = models_ / folder;
    stdfs::create_directories(dir);
    auto rm = std::make_unique<rastr::RastrModelGostCalc>(rastr::test::copy_sample(dir, {".rg2", ".grf"}));
    rm->fl.load();
    const stdfs::path grf = dir / text::to_path(rastr::test::SAMPLE_STEM + ".grf");
    rm->fl.load(grf);
    // The graphics are loaded and also registered as an additional file of the model; the tests
    // below expect the .grf path in the warning and its size in the room for a copy.
    rm->fl.add_additional_uploaded_files(grf);
    return rm;
  }
  // The kwargs carry plain addresses of the fixture's task manager and the caller's model, so both
  // have to live as long as the child uses them.
  DrawingsChildProcess option(rastr::RastrModelGOST& rm) {
    ChildProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.KEY_RM = &rm;
    kwargs.data_panel = DataPanel("3 Расчёты в графическом виде",
                                  yaml::Node::mapping({{"DISABLE_PANEL", false},
                                                       {"SAVE_ALL_SRS", true},
                                                       {"SAVE_RG2", true},
                                                       {"SAVE_DXF", true}}));
    return DrawingsChildProcess(std::move(kwargs));
  }
  // Plays one converged situation through the option. The combination number goes into the global
  // counter first, and the breach is the fixture's empty one, so any drawing comes from the switch
  // that saves all situations and not from a violation.
  void situation(DrawingsChildProcess& child, rastr::RastrModelGOST& rm, std::int64_t comb) {
    CounterID::set_id("comb_id", comb);
    ChildProcessControlContext ctx;
    ctx.KEY_RM_RGM = true;
    ctx.KEY_BREACH = &none_;
    ctx.combinations_info = {{"Наименование СРС", Value{"СРС " + std::to_string(comb)}}};
    child.for_control(rm, ctx);
  }
  std::size_t files_in(const stdfs::path& folder, const char* extension) const {
    std::size_t count = 0;
    // A missing folder counts as zero files; directory_iterator would throw on it, and a model
    // without drawings may never get a folder.
    if (!stdfs::exists(folder)) return 0;
    for (const auto& entry : stdfs::directory_iterator(folder)) count += entry.path().extension() == extension;
    return count;
  }

  test::TempDir run_, models_;
  PathManagerWork saved_paths_;
  ManagerGoTask tasks_;
  const Breach none_;
};

// One model over the drawing bound and one under it go through separate options in the same run,
// so the test shows that the refusal stays with the first model.
TEST_F(DrawingsChild, GraphicsTooLargeToDrawCostOnlyThatModelsDrawings) {
  auto huge = model("huge");
  (*huge->tb)("graph_vetv").set_size(50'000);  // with the nodes over the bound
  // The node count is read from the sample and not written out, so the expected text follows the
  // model file. With 10 nodes, for example, the message would speak of 50010 rows (10 and 50000).
  const long nodes = (*huge->tb)("graph_node").size();
  test::LogCapture log;
  {
    auto child = option(*huge);
    situation(child, *huge, 1);
    // The second situation is there to prove that the warning is not repeated: the count below
    // stays at one.
    situation(child, *huge, 2);
    EXPECT_TRUE(child.df_drawing().empty());
    EXPECT_EQ(files_in(child.folder_path(), ".rg2"), 0u);
    EXPECT_EQ(files_in(child.folder_path(), ".svg"), 0u);
  }
  EXPECT_EQ(CalcMessagesCollector::count(), 1u) << "once per model, not per situation";
  const std::string grf = text::path_text(models_ / "huge" / text::to_path(rastr::test::SAMPLE_STEM + ".grf"));
  EXPECT_TRUE(log.contains("Рисунки режимов не сохраняются: Графика " + grf +
                               " модели " + huge->to_string() + ": в таблицах graph_node и graph_vetv " +
                               std::to_string(nodes + 50'000) + " строк (" + std::to_string(nodes) +
                               " и 50000), рисунок схемы строится не больше чем из 50000 узлов и ветвей",
                           "warning"))
      << log.text().substr(0, 3000);

  auto plain = model("plain");
  auto child = option(*plain);
  situation(child, *plain, 3);
  EXPECT_EQ(child.df_drawing().size(), 1u);
  EXPECT_EQ(files_in(child.folder_path(), ".svg"), 1u);
  // Still the one message of the large model: drawing the plain model adds none.
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
}

// The room asked for a situation covers its copy with the side files (a large .grf is most of it) and
// a picture that grows with the graphics.
TEST_F(DrawingsChild, RoomForASituationCountsTheSideFilesAndThePicture) {
  auto rm = model("room");
  // The flags of situation_bytes ask for the copy and for the picture separately, so each share
  // can be checked alone. The copy has to equal the two file sizes exactly, while the picture is
  // an estimate and is only compared with itself.
  const std::uintmax_t rg2 = stdfs::file_size(rm->nm().path_file);
  const std::uintmax_t grf = stdfs::file_size(rm->fl.loaded_file("grf"));
  EXPECT_EQ(DrawingsChildProcess::situation_bytes(*rm, true, false), rg2 + grf);
  const std::uintmax_t picture = DrawingsChildProcess::situation_bytes(*rm, false, true);
  EXPECT_GT(picture, 0u);
  (*rm->tb)("graph_vetv").set_size(10 * (*rm->tb)("graph_vetv").size());
  // Only the branch table grows tenfold and the node table keeps its size, so the test asks for
  // more than five times the room and not for ten.
  EXPECT_GT(DrawingsChildProcess::situation_bytes(*rm, false, true), 5 * picture);
}

}  // namespace
}  // namespace velto
