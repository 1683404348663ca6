// EMF through Inkscape: finding the program, its failures and hangs as the log and the answer say,
// and one real conversion.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/converter.h"
#include "infrastructure/dxf/inkscape_service.h"
#include "core/process/external_program.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::dxf {
namespace {

using velto::test::error_of;

// Runs the SVG to EMF conversion against a small shell script in place of Inkscape, and once
// against the real program. The fixture writes the script into a temporary directory, and the
// variable FAKE_INKSCAPE picks its behaviour for the next run. The tests then compare the answer,
// the file written, the recorded arguments and the captured log. The fixtures path serves the real
// conversion, which first renders a worked example to SVG.
std::filesystem::path fixtures() { return velto::test::source_root() / "tests" / "infrastructure" / "dxf" / "fixtures"; }

// A stand-in "inkscape" that records its arguments and, as FAKE_INKSCAPE asks, writes the EMF, ends
// well without writing it, fails, or hangs.
class FakeInkscape : public ::testing::Test {
 protected:
  // The script records its arguments before it looks at FAKE_INKSCAPE, one per line and quoted, so
  // a path split into pieces would show as extra lines. With the variable unset it falls through
  // to the loop that writes "EMF" to the export path.
  FakeInkscape() {
    velto::test::write_file(program, "#!/bin/sh\n"
                                     "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/calls.txt\"\n"
                                     "case \"$FAKE_INKSCAPE\" in\n"
                                     "  hang) sleep 30 ;;\n"
                                     "  fail) echo 'Не удалось открыть файл' >&2; echo 'progress' ; exit 2 ;;\n"
                                     "  quiet) exit 0 ;;\n"
                                     "esac\n"
                                     "for a in \"$@\"; do case \"$a\" in --export-filename=*) "
                                     "printf 'EMF' > \"${a#--export-filename=}\" ;; esac; done\n");
    ::chmod(program.c_str(), 0755);
    velto::test::write_file(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  }
  // The environment belongs to the whole process, so a mode left set would leak into the tests
  // that run later.
  ~FakeInkscape() override { ::unsetenv("FAKE_INKSCAPE"); }

  // Must stay the first member: the paths below are initialised from it in order of declaration,
  // and the constructor body uses them after that.
  velto::test::TempDir dir;
  std::filesystem::path program = dir / "bin" / "inkscape";
  std::filesystem::path svg = dir / "рисунок.svg";
  std::filesystem::path emf = dir / "рисунок.emf";
};

TEST_F(FakeInkscape, RunsWithAnArgumentListAndAnswersByItsExitStatus) {
  velto::test::LogCapture log;
  const InkscapeConverter converter{InkscapeConfig(text::path_text(program))};
  EXPECT_TRUE(converter.svg_to_emf(svg, emf));
  EXPECT_EQ(velto::test::read_file(emf), "EMF");
  EXPECT_EQ(velto::test::read_file(dir / "bin" / "calls.txt"),
            "--export-type=emf\n--export-filename=" + text::path_text(emf) + "\n" + text::path_text(svg) + "\n");
  EXPECT_TRUE(log.contains("Выполнение команды Inkscape: " + text::path_text(program) + " --export-type=emf", "debug"));
  EXPECT_TRUE(log.contains("Inkscape SVG -> EMF: успешно", "info"));

  ::setenv("FAKE_INKSCAPE", "quiet", 1);
  // Removes the first run's result, so the quiet run succeeds with no EMF on disk at all.
  std::filesystem::remove(emf);
  EXPECT_TRUE(converter.svg_to_emf(svg, emf)) << "the exit status alone decides";

  ::setenv("FAKE_INKSCAPE", "fail", 1);
  // The script's exit code 2 gives false. Its error output is logged as an error and its normal
  // output at debug level.
  EXPECT_FALSE(converter.svg_to_emf(svg, emf));
  EXPECT_TRUE(log.contains("Inkscape SVG -> EMF: ошибка (код 2)", "error"));
  EXPECT_TRUE(log.contains("Stderr: Не удалось открыть файл", "error"));
  EXPECT_TRUE(log.contains("Stdout: progress", "debug"));
  // The static wrapper turns the same false into an exception that names the source file.
  EXPECT_EQ(error_of<RuntimeError>([&] { DXFConverter::convert_svg_to_emf(svg, emf, text::path_text(program)); }),
            "Не удалось сконвертировать SVG в EMF: " + text::path_text(svg));

  EXPECT_FALSE(converter.svg_to_emf(dir / "нет.svg", emf));
  EXPECT_TRUE(log.contains("SVG файл не найден: " + text::path_text(dir / "нет.svg"), "error"));
}

TEST_F(FakeInkscape, AHangingInkscapeIsStoppedAtTheTimeOut) {
  velto::test::LogCapture log;
  ::setenv("FAKE_INKSCAPE", "hang", 1);
  const InkscapeConverter converter{InkscapeConfig(text::path_text(program))};
  const auto started = std::chrono::steady_clock::now();
  // The script would sleep for 30 seconds. The limit is 1 second, and the 10 allowed below leave
  // room for a slow machine while still proving that the sleep was cut short.
  EXPECT_FALSE(converter.svg_to_emf(svg, emf, std::chrono::seconds(1)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(log.contains("Inkscape SVG -> EMF: превышено время ожидания (1s)", "error"));
}

TEST_F(FakeInkscape, FindingTheProgram) {
  EXPECT_EQ(error_of<FileNotFoundError>([] { InkscapeConfig("/нет/inkscape"); }),
            "Inkscape не найден по пути: /нет/inkscape");
  {
    // An empty setting means a search along PATH, which here holds nothing but the script's
    // directory. The inner scope keeps this override apart from the next one.
    velto::test::ScopedEnv path("PATH", text::path_text(dir / "bin"));
    EXPECT_EQ(InkscapeConfig("").path(), program);
    EXPECT_EQ(error_of<FileNotFoundError>([] { InkscapeConfig("/нет/inkscape"); }),
              "Inkscape не найден по пути: /нет/inkscape")
        << "a wrong setting is not covered by the search path";
  }
  // Points PATH at a directory without the program, so an Inkscape installed on the machine cannot
  // be found.
  velto::test::ScopedEnv path("PATH", text::path_text(dir / "пусто"));
  std::string not_found = "Проверьте путь к Inkscape.exe в настройках (вкладка общие). Скачать Inkscape.exe: ";
  not_found.append(kInkscapeDownloadUrl).append(" или ").append(kInkscapePortableDownloadUrl);
  EXPECT_EQ(error_of<FileNotFoundError>([] { InkscapeConfig(""); }), not_found);
  // PATH still leads nowhere, yet the error is about the SVG: the source file is checked before
  // the program is looked for.
  EXPECT_EQ(error_of<FileNotFoundError>([&] { DXFConverter::convert_svg_to_emf(dir / "нет.svg", emf); }),
            "SVG файл не найден: " + text::path_text(dir / "нет.svg"));
}

// One real Inkscape run (a few seconds).
TEST(Inkscape, WritesAnEmfOfARenderedPicture) {
  if (!process::find_on_search_path("inkscape")) GTEST_SKIP() << "Inkscape missing";
  velto::test::TempDir dir;
  const auto svg = dir / "пример.svg", emf = dir / "пример.emf";
  DXFConverter::convert_to_svg(fixtures() / "worked_example.dxf", svg, Bounds(0, 0, 200, 100), 100);
  // No program path is passed, so this run relies on the search path checked above.
  DXFConverter::convert_svg_to_emf(svg, emf);
  const std::string bytes = velto::test::read_file(emf);
  // 88 bytes is the size of the basic EMF header. The check also guards the substr calls, since
  // one starting past the end would throw.
  ASSERT_GT(bytes.size(), 88u);
  // The first record's type is 1 as a little-endian 32-bit number. The length 4 is given because
  // the string holds zero bytes. The signature " EMF" stands at offset 40 of the header.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4)) << "EMR_HEADER";
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
}

}  // namespace
}  // namespace velto::dxf
