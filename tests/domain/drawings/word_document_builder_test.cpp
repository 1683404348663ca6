// Figures of the drawings document take the page as far as their proportions allow.

#include <gtest/gtest.h>

#include <cmath>

#include "core/docx/document.h"
#include "domain/drawings/word/word_document_builder.h"
#include "domain/explanatory_notes/formatting/style_settings.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"

namespace velto::drawings {
namespace {

// Checks that pictures added to a drawings document are scaled up or down until they meet the
// width or the height of the text area, with their proportions kept. The page is set up first,
// then the pictures are added and their sizes are read back from the document XML.
TEST(WordDocumentBuilder, PicturesFitTheTextAreaKeepingTheirProportions) {
  test::TempDir dir;
  const auto png = dir / "рисунок.png";
  // The pixels are 2:1, unlike every case below, so a size taken from the image instead of the
  // given millimetres would fail the ratio check.
  test::write_file(png, test::make_png(40, 20, [](int, int) { return test::Rgb{0, 0, 255}; }));
  struct Case {
    const char* what;
    double width_mm, height_mm;
  };
  const Case cases[] = {
      {"a small wide drawing grows to the width", 160, 40},
      {"a small tall drawing grows to the height", 20, 80},
      {"a large one shrinks to the width", 2000, 400},
  };
  for (const int format : {3, 4}) {
    docx::Document document;
    notes::StyleSettings style;
    style.page.set_format_and_orientation(format, 1);
    WordDocumentBuilder builder(document, style);
    builder.setup_page();
    for (const auto& c : cases) builder.add_image(png, c.what, docx::Length::mm(c.width_mm), docx::Length::mm(c.height_mm));
    // Each picture gives one extent, in the order added, so index k matches the cases.
    const auto extents = document.body().select_nodes("//wp:inline/wp:extent");
    ASSERT_EQ(extents.size(), std::size(cases));
    const double room_w = static_cast<double>(builder.text_width().emu()),
                 room_h = static_cast<double>(builder.text_height().emu());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const double cx = extents[k].node().attribute("cx").as_double(), cy = extents[k].node().attribute("cy").as_double();
      const std::string what = std::string(cases[k].what) + ", A" + std::to_string(format);
      // Sizes are in EMU, 36000 to a millimetre, so the tolerance of 1 covers rounding only.
      EXPECT_LE(cx, room_w + 1) << what;
      EXPECT_LE(cy, room_h + 1) << what;
      EXPECT_TRUE(std::abs(cx - room_w) <= 1 || std::abs(cy - room_h) <= 1) << what << ": " << cx << " × " << cy;
      EXPECT_NEAR(cx / cy, cases[k].width_mm / cases[k].height_mm, 1e-6) << what;
    }
  }
}

}  // namespace
}  // namespace velto::drawings
