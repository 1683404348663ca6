/*
 * Checks how pictures are measured from their bytes and how they are placed in a document. Small
 * PNG, JPEG and EMF inputs are made in memory, and read_image_info takes type, pixel size and
 * resolution from their headers. The picture tests then add such files to a run and look at the
 * size in the live XML, and at the media part, relationship and content type in the written
 * package. Lengths are compared in EMU, of which an inch has kEmuPerInch.
 */
#include <gtest/gtest.h>

#include "core/docx/document.h"
#include "core/docx/image_info.h"
#include "core/docx/zip_io.h"
#include "core/error/error.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"

namespace velto::docx {
namespace {

// Makes just the start of a JPEG: the start marker, a JFIF segment with the density and a frame
// header with the size. There is no image data. In JFIF, units 1 means dots per inch and 2 dots
// per centimetre.
std::string jpeg_header(int width, int height, int units, int density) {
  std::string j = "\xFF\xD8";
  // The length is given explicitly because the literal contains zero bytes, at which a plain
  // conversion to std::string would stop.
  j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01", 11);
  j += static_cast<char>(units);
  // JPEG stores numbers with the high byte first: 300 becomes 1 and 44.
  j += static_cast<char>(density >> 8);
  j += static_cast<char>(density & 0xFF);
  j += static_cast<char>(density >> 8);
  j += static_cast<char>(density & 0xFF);
  j += std::string("\x00\x00", 2);
  j += std::string("\xFF\xC0\x00\x11\x08", 5);
  // The frame header gives the height before the width.
  j += static_cast<char>(height >> 8);
  j += static_cast<char>(height & 0xFF);
  j += static_cast<char>(width >> 8);
  j += static_cast<char>(width & 0xFF);
  // Filler for the rest of the frame header, whose declared length of 17 bytes must not run past
  // the end of the data.
  j += std::string(12, '\x01');
  return j;
}

TEST(DocxImageInfo, ReadsSizeAndResolutionFromHeaders) {
  const auto png = read_image_info(test::make_png(30, 20, [](int, int) { return test::Rgb{}; }, 150));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->content_type, "image/png");
  EXPECT_EQ(png->width_px, 30);
  EXPECT_EQ(png->height_px, 20);
  // PNG keeps the resolution as whole pixels per metre, which cannot express 150 dpi exactly: 5906
  // per metre is 150.01. The reader has to round to get exactly 150.
  EXPECT_DOUBLE_EQ(png->dpi_x, 150);
  EXPECT_EQ(png->native_width().emu(), 30 * Length::kEmuPerInch / 150);

  const auto plain = read_image_info(test::make_png(96, 48, [](int, int) { return test::Rgb{}; }));
  ASSERT_TRUE(plain);
  EXPECT_DOUBLE_EQ(plain->dpi_x, 72) << "no resolution in the file";

  const auto jpeg = read_image_info(jpeg_header(640, 480, 1, 300));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->extension, "jpeg");
  EXPECT_EQ(jpeg->width_px, 640);
  EXPECT_EQ(jpeg->height_px, 480);
  EXPECT_DOUBLE_EQ(jpeg->dpi_y, 300);
  const auto per_cm = read_image_info(jpeg_header(10, 10, 2, 118));
  ASSERT_TRUE(per_cm);
  // 118 dots per centimetre × 2.54 = 299.72, which is reported as 300.
  EXPECT_DOUBLE_EQ(per_cm->dpi_x, 300);

  // An unsupported format and truncated headers give an empty result, not an exception.
  EXPECT_FALSE(read_image_info("GIF89a......"));
  EXPECT_FALSE(read_image_info(std::string("\x89PNG\r\n\x1a\n", 8)));
  // 22 bytes end just after the marker of the frame header, so the density is present but the size
  // is not.
  EXPECT_FALSE(read_image_info(jpeg_header(640, 480, 1, 300).substr(0, 22)));
}

TEST(DocxPicture, InlinePictureOfAGivenWidthKeepsItsProportions) {
  test::TempDir dir;
  test::write_file(dir / "рисунок.png", test::make_png(200, 100, [](int, int) { return test::Rgb{255, 0, 0}; }));
  Document doc;
  docx::Run run = doc.add_paragraph().add_run();
  // Only the width is given. The height follows from the pixels: 200 × 100 at 6 inches wide is 3
  // inches high.
  run.add_picture(dir / "рисунок.png", Length::inches(6));
  doc.add_paragraph().add_run().add_picture(dir / "рисунок.png");

  const auto extents = doc.body().select_nodes("//wp:inline/wp:extent");
  ASSERT_EQ(extents.size(), 2u);
  EXPECT_EQ(extents[0].node().attribute("cx").as_llong(), 6 * Length::kEmuPerInch);
  EXPECT_EQ(extents[0].node().attribute("cy").as_llong(), 3 * Length::kEmuPerInch);
  // With no size given, the picture keeps its native one. The file has no resolution, so 72 dpi
  // applies: 200 / 72 inch.
  EXPECT_EQ(extents[1].node().attribute("cx").as_llong(), 200 * Length::kEmuPerInch / 72);
  // The same file is placed twice, but each drawing needs an id of its own within the document.
  const auto ids = doc.body().select_nodes("//wp:docPr/@id");
  EXPECT_NE(ids[0].attribute().as_int(), ids[1].attribute().as_int());

  test::TempDir out;
  doc.write_to(out / "p.docx");
  Package written(read_zip_file(out / "p.docx"));
  EXPECT_TRUE(written.has_part("word/media/image1.png"));
  EXPECT_TRUE(written.xml("[Content_Types].xml").document_element().find_child_by_attribute("Default", "Extension",
                                                                                               "png"));
  // The id comes from the live document and is looked up in the written file, so writing must not
  // renumber relationships.
  const std::string rel_id = doc.body().select_node("//a:blip/@r:embed").attribute().value();
  pugi::xml_node rel = written.xml("word/_rels/document.xml.rels")
                           .document_element()
                           .find_child_by_attribute("Relationship", "Id", rel_id.c_str());
  EXPECT_STREQ(rel.attribute("Target").value(), "media/image1.png");

  EXPECT_THROW(run.add_picture(dir / "нет.png"), FileNotFoundError);
  test::write_file(dir / "broken.png", "not a picture");
  // The type is judged by the content; the .png extension alone does not make the file acceptable.
  EXPECT_THROW(run.add_picture(dir / "broken.png"), ValueError);
}

// The header record of an EMF whose frame is `width` × `height` hundredths of a millimetre.
std::string emf_header(std::int32_t width, std::int32_t height) {
  std::string e(88, '\0');
  // Writes a number with the low byte first, as EMF wants it. The cast to unsigned keeps the
  // shifts free of sign bits.
  const auto put = [&](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) e[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put(0, 1);
  put(4, 88);
  put(24, 100);  // the frame need not start at 0
  put(28, 200);
  put(32, 100 + width);
  put(36, 200 + height);
  e.replace(40, 4, " EMF");
  return e;
}

TEST(DocxPicture, EmfPictureTakesItsFrameSizeAndContentType) {
  // 25400 hundredths of a millimetre are 254 mm or 10 inches, and 12700 are 5 inches. The frame
  // starts at 100 and 200, so a reader that took the right and bottom edges as the size would get
  // too much.
  const auto info = read_image_info(emf_header(25400, 12700));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->content_type, "image/x-emf");
  EXPECT_EQ(info->native_width().emu(), Length::kEmuPerInch * 10);
  EXPECT_EQ(info->native_height().emu(), Length::kEmuPerInch * 5);
  // A frame without width has no usable proportions and is refused.
  EXPECT_FALSE(read_image_info(emf_header(0, 100)));

  test::TempDir dir;
  test::write_file(dir / "схема.emf", emf_header(25400, 12700));
  Document doc;
  doc.add_paragraph().add_run().add_picture(dir / "схема.emf", Length::inches(4), Length::inches(2));
  test::TempDir out;
  doc.write_to(out / "e.docx");
  Package written(read_zip_file(out / "e.docx"));
  EXPECT_TRUE(written.has_part("word/media/image1.emf"));
  pugi::xml_node type = written.xml("[Content_Types].xml").document_element().find_child_by_attribute("Default", "Extension", "emf");
  EXPECT_STREQ(type.attribute("ContentType").value(), "image/x-emf");
  // The blank document offers the paragraph style a picture of a figure stands in.
  EXPECT_TRUE(doc.style("No Spacing"));
}

}  // namespace
}  // namespace velto::docx
