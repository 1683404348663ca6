/*
 * Builds a whole DXF document in memory and then saves it in one write. write_dxf_file takes the
 * sections in the order header, tables, blocks, entities, objects and end of file, with one dxflib
 * object and one text writer shared by the helpers. The layer and style that the entities name are
 * declared in the tables before them, through the same two constants.
 */
#include "engine/graphics/dxf_file.h"

#include "core/fs/file_io.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/graphics/dxf_text_writer.h"

#include <dxflib/dl_dxf.h>


namespace velto::engine {

namespace {

constexpr const char* kLayer = "0";
constexpr const char* kTextStyle = "Standard";

DL_Attributes attributes(int colour) {
  // ACI 7 for readers without true colour; the true colour wins where it is read.
  return DL_Attributes(kLayer, 7, colour, 0, "CONTINUOUS");
}

void write_tables(DL_Dxf& dxf, DL_WriterA& dw) {
  dw.sectionTables();
  dxf.writeVPort(dw);
  // The number is the count of entries announced for the table, so adding a line type means
  // changing it as well; the same goes for the layer, style and application tables below.
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  dw.tableEnd();
  dw.tableLayers(1);
  dxf.writeLayer(dw, DL_LayerData(kLayer, 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData(kTextStyle, 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(dw);
  // Closes the block record table, which writeBlockRecord leaves open.
  dw.tableEnd();
  dw.sectionEnd();
}

void write_blocks(DL_Dxf& dxf, DL_WriterA& dw) {
  dw.sectionBlocks();
  for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    // These blocks stay empty, as the drawing itself goes into the entities section.
    dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, name);
  }
  dw.sectionEnd();
}

void write_entities(DL_Dxf& dxf, DL_WriterA& dw, const GraphicsDrawing& drawing) {
  dw.sectionEntities();
  for (const auto& l : drawing.lines)
    dxf.writeLine(dw, DL_LineData(l.from.x, l.from.y, 0, l.to.x, l.to.y, 0), attributes(l.colour));
  for (const auto& c : drawing.circles)
    dxf.writeCircle(dw, DL_CircleData(c.centre.x, c.centre.y, 0, c.radius), attributes(c.colour));
  for (const auto& p : drawing.polylines) {
    // The vertex count goes out ahead of the vertices, so it must equal the number of writeVertex
    // calls that follow. The zero flags leave the polyline open.
    dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(p.points.size()), 0, 0, 0), attributes(p.colour));
    for (const auto& v : p.points) dxf.writeVertex(dw, DL_VertexData(v.x, v.y, 0, 0));
    dxf.writePolylineEnd(dw);
  }
  for (const auto& t : drawing.texts) {
    // The encoding must agree with the $DWGCODEPAGE that write_dxf_file puts in the header.
    // Replace mode lets one character outside the code page lose its shape without stopping the
    // export.
    const std::string text = text::encode_cp1251(t.text, text::ErrorMode::replace);
    // The angle is in radians here; dxflib turns it into degrees as it writes.
    dxf.writeText(dw, DL_TextData(t.at.x, t.at.y, 0, t.at.x, t.at.y, 0, t.height, 1.0, 0, 0, 0, text, kTextStyle, t.angle),
                  attributes(t.colour));
  }
  dw.sectionEnd();
}

}  // namespace

void write_dxf_file(const GraphicsDrawing& drawing, const std::filesystem::path& path) {
  DL_Dxf dxf;
  DxfTextWriter dw(DL_Codes::AC1015);
  // Leaves the header section open, which is why the code page variable can be added before
  // sectionEnd.
  dxf.writeHeader(dw);
  dw.dxfString(9, "$DWGCODEPAGE");
  dw.dxfString(3, "ANSI_1251");
  dw.sectionEnd();
  write_tables(dxf, dw);
  write_blocks(dxf, dw);
  write_entities(dxf, dw, drawing);
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  try {
    // The disk is first touched here, after the text is complete; any exception from the write
    // becomes the engine's own error with the path in it.
    fs::write_file_atomically(path, dw.text());
  } catch (...) {
    throw RastrEngineError("Не удалось записать файл DXF " + text::path_text(path));
  }
}

}  // namespace velto::engine
