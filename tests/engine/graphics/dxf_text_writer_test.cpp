// The in-memory DXF writer writes groups exactly as dxflib's file writer does.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/graphics/dxf_text_writer.h"
#include "support/temp_dir.h"

namespace velto::engine {
namespace {

// The library formats into a fixed buffer: reals beyond 1e200 overrun it and are left out here.
const double kReals[] = {1.0,     0.08, 259.904, -0.5, 1e-20, -1e-20, 123456789.0, 0.1, 2.5e-16, 1e200,
                         1.0 / 3, 0.0,  -0.0,    std::numeric_limits<double>::quiet_NaN(),
                         -std::numeric_limits<double>::infinity()};

template <class Writer>
void write_groups(const Writer& w) {
  for (const double v : kReals) w.dxfReal(10, v);
  w.dxfInt(5, -3);
  w.dxfInt(62, 7);
  w.dxfInt(370, -1);
  w.dxfString(100, "AcDbText");
  w.dxfString(1001, std::string("ACAD"));
  w.dxfHex(5, 0x13BA);
  w.dxfHex(330, 0);
  w.dxfString(1, std::string("Узел 1"));
}

TEST(DxfTextWriter, WritesTheBytesOfTheLibrarysFileWriter) {
  const velto::test::TempDir dir("velto-dxf-writer");
  const auto path = dir.path() / "groups.dxf";
  {
    const DL_WriterA file_writer(path.string().c_str(), DL_Codes::AC1015);
    write_groups(file_writer);
    file_writer.close();
  }
  const DxfTextWriter memory_writer(DL_Codes::AC1015);
  write_groups(memory_writer);
  std::string library_text = velto::test::read_file(path);
#ifdef _WIN32
  // The library writes its file in text mode, which on Windows ends each line with CR LF.
  for (std::size_t at = 0; (at = library_text.find("\r\n", at)) != std::string::npos;) library_text.erase(at, 1);
#endif
  EXPECT_EQ(memory_writer.text(), library_text);
  EXPECT_NE(memory_writer.text().find(" 10\n259.9039999999999964\n 10\n-0.5\n"), std::string::npos);
}

}  // namespace
}  // namespace velto::engine
