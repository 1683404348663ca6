// The workspace file format: deterministic round trips and whole refusal of bad files.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <cmath>
#include <fstream>

#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/api/rastr_engine_error.h"
#include "support/error_of.h"
#include "engine/files/standin_document.h"
#include "support/engine_network.h"
#include "support/temp_dir.h"

namespace velto::engine {
namespace {

using I = std::int64_t;

// Instantiates the helper for the engine's error type, so a check passes only the failing call.
constexpr auto workspace_error_of = &velto::test::error_of<RastrEngineError>;

// Saves, loads into a second workspace and saves again. Equal bytes show that nothing changed on
// the way; the cell checks after that also catch a loss that both files would share.
TEST(WorkspaceFiles, SaveLoadSaveIsByteIdentical) {
  velto::test::TempDir dir;
  auto ws = test::make_network();
  // Texts and numbers that need care in JSON.
  auto node = ws->tables().item("node");
  node->cols()->item("name")->set_z(0, Value{std::string("Кавычка \" слэш \\ таб\tперевод\nстроки \x01")});
  // The sum is not exactly 0.3, so the file must carry enough digits to give back the same double.
  node->cols()->item("pn")->set_z(1, Value{0.1 + 0.2});
  node->cols()->item("qn")->set_z(1, Value{-1e-300});
  // JSON has no number for NaN or infinity, so both need a notation that the loader turns back
  // into the same value.
  node->cols()->item("umin")->set_z(1, Value{std::nan("")});
  node->cols()->item("umax")->set_z(1, Value{HUGE_VAL});
  const std::string rg2 = test::template_path("rg2");
  const std::string first = text::path_text(dir / "a.rg2");
  const std::string second = text::path_text(dir / "b.rg2");
  ws->save(first, rg2);

  Workspace other(engine_calculations());
  other.load(LoadMode::Load, first, rg2);
  other.save(second, rg2);
  EXPECT_EQ(velto::test::read_file(text::to_path(first)), velto::test::read_file(text::to_path(second)));
  auto loaded = other.tables().item("node")->cols();
  EXPECT_EQ(loaded->item("name")->z(0), node->cols()->item("name")->z(0));
  EXPECT_EQ(loaded->item("pn")->z(1), Value{0.1 + 0.2});
  EXPECT_EQ(loaded->item("qn")->z(1), Value{-1e-300});
  // NaN is unequal to itself, so it cannot be compared with EXPECT_EQ like the others.
  EXPECT_TRUE(std::isnan(velto::as_double(loaded->item("umin")->z(1))));
  EXPECT_EQ(loaded->item("umax")->z(1), Value{HUGE_VAL});
  // i_zag is not in the file; equal values mean that it was worked out again from the loaded
  // columns.
  EXPECT_EQ(other.tables().item("vetv")->write_safe_array("ip,iq,np,i_zag"),
            ws->tables().item("vetv")->write_safe_array("ip,iq,np,i_zag"));

  // A data file holds no formula columns and one row per line.
  const std::string bytes = velto::test::read_file(text::to_path(first));
  EXPECT_EQ(bytes.find("\"i_zag\""), std::string::npos);
  EXPECT_NE(bytes.find("\n        [0, 0, 1, 2, 0, "), std::string::npos);
  // rfind with position 0 can match at the start only, so this tests a prefix: format, version and
  // kind must open the file in this order.
  EXPECT_EQ(bytes.rfind("{\n  \"format\": \"velto-engine\",\n  \"version\": 1,\n  \"kind\": \"rg2\",", 0), 0u);
  // The side files' tables stay out of the model file.
  EXPECT_EQ(bytes.find("\"sechen\""), std::string::npos);
  const std::string sch = text::path_text(dir / "a.sch");
  // The template passed to save decides which tables are written, so the same workspace gives the
  // sections here.
  ws->save(sch, test::template_path("sch"));
  EXPECT_NE(velto::test::read_file(text::to_path(sch)).find("\"name\": \"sechen\""), std::string::npos);
}

TEST(WorkspaceFiles, SavingLeavesNoTemporaryFiles) {
  velto::test::TempDir dir;
  auto ws = test::make_network();
  ws->save(text::path_text(dir / "a.rg2"), test::template_path("rg2"));
  // The second save goes over an existing file, which must leave a single file in the directory
  // too.
  ws->save(text::path_text(dir / "a.rg2"), test::template_path("rg2"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  // The folder is not created on the way; saving into a missing one raises.
  EXPECT_TRUE(workspace_error_of([&] { ws->save(text::path_text(dir / "missing" / "a.rg2"), test::template_path("rg2")); })
                  .starts_with("Не удалось записать файл"));
}

// Keeps a filled workspace and a valid file saved from it. The tests damage copies of that file
// and load them over the filled workspace, so a partial load would show.
class RefusedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_ = test::make_network();
    good_ = text::path_text(dir_ / "good.rg2");
    ws_->save(good_, test::template_path("rg2"));
  }
  // Writes the bytes to bad.rg2, tries to load them and returns the message. The path is the same
  // each time, so callers can build the expected text in advance. The workspace must still have
  // its 6 nodes and 7 branches, and it is reused for the next attempt.
  std::string load_error(const std::string& bytes) {
    const auto path = dir_ / "bad.rg2";
    velto::test::write_file(path, bytes);
    const std::string message = workspace_error_of([&] { ws_->load(LoadMode::Load, text::path_text(path), test::template_path("rg2")); });
    // Nothing of a refused file enters the workspace.
    EXPECT_EQ(ws_->tables().item("node")->size(), 6);
    EXPECT_EQ(ws_->tables().item("vetv")->size(), 7);
    return message;
  }
  // Loads a file that already exists, for content too large to pass as a string.
  std::string load_error_at(const std::filesystem::path& path) {
    return workspace_error_of([&] { ws_->load(LoadMode::Load, text::path_text(path), test::template_path("rg2")); });
  }
  // Declared first and so destroyed last, after the workspace.
  velto::test::TempDir dir_;
  std::unique_ptr<Workspace> ws_;
  std::string good_;
};

TEST_F(RefusedFiles, OfAnotherFormat) {
  const std::string path = text::path_text(dir_ / "bad.rg2");
  const std::string expected = "Файл " + path + " не является файлом встроенного расчётного ядра";
  // The length is given because the bytes contain a zero, at which a plain C string would end.
  EXPECT_EQ(load_error(std::string("\x01\x02RastrWin binary\0\xff", 19)), expected);
  EXPECT_EQ(load_error(""), expected);
  EXPECT_EQ(load_error("[1, 2, 3]"), expected);
  // The format name is right here, but it follows the tables and there is no version, so the file
  // still counts as foreign.
  EXPECT_EQ(load_error("{\"tables\": [], \"format\": \"velto-engine\"}"), expected);
  EXPECT_EQ(load_error("{\"format\": \"other\", \"version\": 1, \"tables\": []}"), expected);
  EXPECT_EQ(load_error("{}"), expected);
}

TEST_F(RefusedFiles, TruncatedOrMalformed) {
  const std::string good = velto::test::read_file(text::to_path(good_));
  // Each cut keeps the opening mark, so the file is reported as damaged and not as foreign. Even
  // 60 bytes reach past format and version and end inside the kind line.
  for (const std::size_t cut : {good.size() / 2, good.size() - 3, std::size_t{60}}) {
    const std::string message = load_error(good.substr(0, cut));
    EXPECT_NE(message.find("повреждён и не загружен"), std::string::npos) << cut << ": " << message;
  }
  std::string wrong_cell = good;
  // Swaps one number for text and leaves the count of cells as it was, so the type of the cell is
  // the only thing wrong.
  wrong_cell.replace(wrong_cell.find("[0, 0, 1, 2, 0, "), 16, "[0, 0, \"x\", 2, 0, ");
  EXPECT_NE(load_error(wrong_cell).find("не подходит столбцу"), std::string::npos);
  std::string short_row = good;
  // Drops two cells, which leaves the row shorter than the column list.
  short_row.replace(short_row.find("[0, 0, 1, 2, 0, "), 16, "[0, 0, 1, ");
  EXPECT_NE(load_error(short_row).find("повреждён"), std::string::npos);
  // The format is recognised, so an unknown version gets a message of its own.
  EXPECT_NE(load_error("{\"format\": \"velto-engine\", \"version\": 9, \"tables\": []}").find("Версия 9"),
            std::string::npos);
  EXPECT_EQ(workspace_error_of([&] { ws_->load(LoadMode::Load, text::path_text(dir_ / "none.rg2"), test::template_path("rg2")); }),
            "Файл не найден: " + text::path_text(dir_ / "none.rg2"));
  // The data file is good here; a missing template is told apart from a missing file.
  EXPECT_EQ(workspace_error_of([&] { ws_->load(LoadMode::Load, good_, text::path_text(dir_ / "none.rg2")); }),
            "Шаблон не найден: " + text::path_text(dir_ / "none.rg2"));
}

// Data no regime can take refuse the file with the fault; the same values in elements out of service
// do not.
TEST_F(RefusedFiles, DataNoRegimeCanTake) {
  const struct {
    const char* table;
    const char* column;
    long row;
    Value value;
    std::string fault;  // empty: the file loads
  } cases[] = {
      {"node", "uhom", 0, Value{std::nan("")}, "узел 1: нечисловое значение в исходных данных"},
      {"node", "vras", 1, Value{std::nan("")}, "узел 2: нечисловое значение в исходных данных"},
      {"node", "ny", 2, Value{I{1}}, "узел 1 задан более одного раза"},
      {"vetv", "x", 2, Value{HUGE_VAL}, "ветвь 2-3-0: нечисловое значение в исходных данных"},
      {"Generator", "P", 0, Value{std::nan("")}, "генератор 1: нечисловое значение в исходных данных"},
      {"node", "uhom", 3, Value{std::nan("")}, ""},
      {"Generator", "P", 2, Value{std::nan("")}, ""},
  };
  // The path that load_error writes to, and hence the one named in the message, not the path of
  // faulty.rg2.
  const std::string path = text::path_text(dir_ / "bad.rg2");
  // Each case puts one bad value into a new network, so the faults cannot mix. Saving accepts the
  // value; it is the load that has to judge it.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    auto faulty = test::make_network();
    faulty->tables().item(c.table)->cols()->item(c.column)->set_z(c.row, c.value);
    const std::string source = text::path_text(dir_ / "faulty.rg2");
    faulty->save(source, test::template_path("rg2"));
    // An empty fault marks an element out of service. It is loaded into a separate workspace and
    // must not raise.
    if (c.fault.empty()) {
      Workspace other(engine_calculations());
      EXPECT_NO_THROW(other.load(LoadMode::Load, source, test::template_path("rg2")));
      continue;
    }
    EXPECT_EQ(load_error(velto::test::read_file(text::to_path(source))), "Файл " + path + " не загружен: " + c.fault);
  }
}

// The peak memory of this process so far, in KiB.
long peak_memory_kib() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  // Windows counts in bytes, so the value is divided to match the KiB of the other branch.
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
#endif
}

TEST_F(RefusedFiles, LargeFileOfAnotherKindIsRefusedOnItsFirstBytes) {
  const auto zeros = dir_ / "zeros.rg2";
  std::ofstream(zeros).close();
  // The cast comes before the shift, since 2 << 30 does not fit a 32-bit int; the size is 2 GiB.
  std::filesystem::resize_file(zeros, std::uintmax_t{2} << 30);  // sparse: no disk is used
  const long before = peak_memory_kib();
  EXPECT_EQ(load_error_at(zeros), "Файл " + text::path_text(zeros) + " не является файлом встроенного расчётного ядра");
  // A peak never falls, so the difference bounds what the attempt added. 64 MiB is far below the 2
  // GiB of the file, so reading it whole would fail here.
  EXPECT_LT(peak_memory_kib() - before, 64 * 1024);

  // A file of ours longer than the first bytes still loads.
  ASSERT_GT(std::filesystem::file_size(text::to_path(good_)), 4096u);
  Workspace other(engine_calculations());
  other.load(LoadMode::Load, good_, test::template_path("rg2"));
  EXPECT_EQ(other.tables().item("node")->size(), 6);
}

// Contrasts two ways to start over: new_file resets the tables of one template and leaves the
// others, while a Load with an empty file name replaces the whole workspace.
TEST(WorkspaceFiles, NewFileEmptiesOnlyItsPart) {
  auto ws = test::make_network();
  // The selection is set so that the count below shows it does not outlive the rows.
  ws->tables().item("graph_node")->set_sel("ny=6");
  ws->new_file(test::template_path("grf"));
  EXPECT_EQ(ws->tables().item("graph_node")->size(), 0);
  EXPECT_EQ(ws->tables().item("graph_node")->count(), 0);
  EXPECT_EQ(ws->tables().item("node")->size(), 6);

  Workspace fresh(engine_calculations());
  fresh.new_file(test::template_path("kpr"));
  EXPECT_EQ(fresh.tables().count(), 2);
  fresh.load(LoadMode::Load, "", test::template_path("grf"));  // the whole workspace becomes the template
  // The tables from kpr are gone, and those of grf start at index 0.
  EXPECT_EQ(fresh.tables().find("ots_val"), -1);
  EXPECT_EQ(fresh.tables().item(0)->name(), "graph_node");
}

}  // namespace
}  // namespace velto::engine
