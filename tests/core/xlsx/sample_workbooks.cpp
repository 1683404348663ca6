/*
 * Builds the fixtures in two ways. The feature workbook and the chart workbook go through Workbook
 * and Worksheet and are saved to disk, and the second is then patched inside its ZIP with parts
 * added by hand. The prefixed package is literal XML returned as a map of part names, which a
 * caller has to write out itself. One list of expected cells both fills the feature workbook and
 * serves the readers' checks, so the two cannot drift apart.
 */
#include "sample_workbooks.h"

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "package_check.h"

namespace velto::xlsx::test {

// Holds neither the merged block's text nor the formula cell, which the writer adds by itself; a
// reader that counts cells finds more than this list.
std::vector<ExpectedCell> feature_workbook_values() {
  std::vector<ExpectedCell> cells = {
      {"Данные", {1, 1}, std::string("Узел")},
      {"Данные", {1, 2}, std::string("U, кВ")},
      {"Данные", {1, 3}, std::string("P, МВт")},
      {"Данные", {1, 4}, std::string("Дата")},
      {"Данные", {1, 5}, std::string("Вкл")},
  };
  // Row 2 gives "Узел 1", 102, 0.625, 2 March 2024 and true; row 11 gives "Узел 10", 111, 2.875,
  // 11 March and false. Multiples of 0.125 are exact in binary, so equality checks hold. The row
  // number doubles as the day.
  for (std::uint32_t r = 2; r <= 11; ++r) {
    cells.push_back({"Данные", {r, 1}, std::string("Узел ") + std::to_string(r - 1)});
    cells.push_back({"Данные", {r, 2}, std::int64_t{100 + r}});
    cells.push_back({"Данные", {r, 3}, 0.25 * r + 0.125});
    cells.push_back({"Данные", {r, 4}, DateTime{2024, 3, static_cast<int>(r), 0, 0, 0, 0}});
    cells.push_back({"Данные", {r, 5}, r % 2 == 0});
  }
  // Spaces at both ends are lost if a writer or reader trims the text.
  cells.push_back({"Данные", {12, 1}, std::string("  пробелы по краям  ")});
  // An XML parser turns a literal CR LF into LF, so the carriage return survives only if it is
  // written escaped, as the ampersand and angle brackets must be.
  cells.push_back({"Данные", {12, 2}, std::string("строка\r\nперенос & <знаки>")});
  cells.push_back({"Данные", {12, 3}, 1e-7});
  cells.push_back({"Данные", {12, 4}, DateTime{2023, 12, 31, 18, 30, 15, 0}});
  // In cell text _x000D_ is the escape for a carriage return; unless its underscore is itself
  // escaped, this would come back as a control character.
  cells.push_back({"Данные", {13, 1}, std::string("_x000D_ как текст")});
  // This is -(2^53 + 1), which no double can hold: a path through double would return
  // -9007199254740992.
  cells.push_back({"Данные", {13, 2}, std::int64_t{-9007199254740993}});
  // A whole number stored as double, to be told apart from an integer 2.
  cells.push_back({"Данные", {13, 3}, 2.0});
  cells.push_back({"Второй", {1, 1}, std::string("Скрытый лист")});
  cells.push_back({"Формулы", {1, 1}, std::int64_t{2}});
  cells.push_back({"Формулы", {2, 1}, std::int64_t{3}});
  return cells;
}

void write_feature_workbook(const std::filesystem::path& path) {
  auto wb = Workbook::create();
  wb.add_sheet("Данные");
  wb.add_sheet("Формулы");
  // Position 1 counts from zero, so the sheet lands between the two others.
  wb.add_sheet("Второй", 1);
  // The sheets have to exist by now, because asking for an unknown name throws.
  for (const auto& c : feature_workbook_values()) wb.sheet(c.sheet).set_value(c.cell, c.value);

  auto& ws = wb.sheet("Данные");
  // Runs before the header style: it assigns a whole new Font, which would wipe the bold set below
  // if the order were swapped. The range also takes in cells without a value, such as E12.
  ws.update_style({{1, 1}, {13, 5}}, [](Style& s) {
    s.border = Border::all("thin");
    s.alignment.horizontal = "center";
    s.alignment.vertical = "center";
    s.alignment.wrap_text = true;
    s.font = Font{};
    s.font.name = "Times New Roman";
  });
  ws.update_style({{1, 1}, {1, 5}}, [](Style& s) {
    s.font.bold = true;
    s.fill = Fill::solid("FFC000");
  });
  // Starts below the header text. The 1e-7 in C12 displays as 0.000, while its stored value must
  // stay intact.
  ws.update_style({{2, 3}, {13, 3}}, [](Style& s) { s.number_format = "0.000"; });
  ws.set_column_width(1, 22.5);
  ws.set_column_width(4, 19);
  ws.set_column_hidden(6, true);
  ws.set_row_height(1, 31.5);
  ws.merge({{14, 1}, {15, 3}});
  ws.set_value({14, 1}, std::string("Объединённый блок"));
  ws.freeze_panes(CellRef{2, 2});
  // Stops at row 11, leaving the edge-case rows 12 and 13 outside the table.
  ws.add_table({"Данные узлов", {{1, 1}, {11, 5}}, "TableStyleMedium9", false, false, true, true});
  // The low end is fixed at 1.0 and the high end follows the data, here 2.875, so C2 (0.625) and
  // C3 (0.875) fall below the scale.
  ws.add_color_scale({{2, 3}, {11, 3}},
                     ColorScale{{ColorScalePoint::Kind::number, 1.0, "FFFFFF"}, {ColorScalePoint::Kind::max, 0, "F06292"}});
  ws.set_comment({1, 2}, "Номинальное напряжение", "Инженер");
  LineChart chart;
  chart.title = "Мощность по узлам";
  chart.x_axis_title = "Узел";
  chart.y_axis_title = "МВт";
  // Same ten rows as the series, giving one label per point.
  chart.categories = CellRangeRef{{2, 1}, {11, 1}};
  chart.series.push_back({"P, МВт", {{2, 3}, {11, 3}}});
  chart.anchor = {2, 8};
  ws.add_line_chart(chart);
  ws.set_page_setup({8, PageOrientation::landscape, true, 1, 0});
  ws.set_print_area(CellRangeRef{{1, 1}, {15, 5}});

  auto& formulas = wb.sheet("Формулы");
  // With A1 = 2 and A2 = 3 a recalculating reader gets 7.
  formulas.set_formula({3, 1}, "=A1*A2+1");
  wb.set_sheet_state("Второй", SheetState::hidden);
  wb.save(path);
}

// "Первый" with a chart and a comment, "Данные" with values and a table, a custom part and a
// calculation chain, as another program would leave them.
void make_workbook_with_chart(const std::filesystem::path& path) {
  auto wb = Workbook::create();
  auto& first = wb.add_sheet("Первый");
  for (std::uint32_t r = 1; r <= 5; ++r) {
    first.set_value({r, 1}, std::string("Час ") + std::to_string(r));
    first.set_value({r, 2}, r * 1.5);
  }
  first.set_comment({1, 1}, "Комментарий");
  LineChart chart;
  chart.categories = CellRangeRef::parse("A1:A5");
  chart.series.push_back({"Ряд", CellRangeRef::parse("B1:B5")});
  first.add_line_chart(chart);
  auto& data = wb.add_sheet("Данные");
  data.set_value({1, 1}, std::string("Имя"));
  // Repeats the text of A1 on the first sheet, so both sheets use one string.
  data.set_value({2, 1}, std::string("Час 1"));
  data.add_table({"Таблица", CellRangeRef::parse("A1:A2")});
  data.set_print_area(CellRangeRef::parse("A1:A2"));
  wb.save(path);

  auto parts = test::read_parts(path);
  // Each insertion goes just before the closing tag; were the tag absent, insert would throw
  // out_of_range.
  std::string types = parts.at("[Content_Types].xml");
  types.insert(types.find("</Types>"),
               "<Override PartName=\"/xl/calcChain.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
  // Linked from the package root, so the part belongs to no sheet. It gets no Override and relies
  // on a default type for xml.
  std::string root_rels = parts.at("_rels/.rels");
  root_rels.insert(root_rels.find("</Relationships>"),
                   "<Relationship Id=\"rIdCustom\" Type=\"urn:velto:custom\" Target=\"customXml/item1.xml\"/>");
  // The target is relative to xl/ and so names the same part as the Override above.
  std::string book_rels = parts.at("xl/_rels/workbook.xml.rels");
  book_rels.insert(book_rels.find("</Relationships>"),
                   "<Relationship Id=\"rIdCalc\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                   "relationships/calcChain\" Target=\"calcChain.xml\"/>");
  test::rewrite_zip(path, {{"[Content_Types].xml", types},
                           {"_rels/.rels", root_rels},
                           {"xl/_rels/workbook.xml.rels", book_rels},
                           {"xl/calcChain.xml", "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"},
                           {kCustomPart, std::string(kCustomBytes)}});
}

// A package in the style of the Open XML SDK: every element carries the prefix "x:", no style sheet,
// no shared strings, inline strings and a shared formula.
std::map<std::string, std::string> prefixed_package() {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The first row and its cells have no references, so their places follow from order: A1 is
  // "Первая" and B1 is 1.5E1, that is 15. A4 names only shared index 0, so A3's B3*2 shifts to
  // B4*2 = 6.
  return {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"R1\" Type=\"" + rel + "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<x:workbook xmlns:x=\"" + main + "\" xmlns:rel=\"" + rel +
                              "\"><x:sheets><x:sheet name=\"Sheet1\" sheetId=\"1\" rel:id=\"R5\"/></x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"R5\" Type=\"" + rel + "/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData>"
       "<x:row><x:c t=\"inlineStr\"><x:is><x:t>Первая</x:t></x:is></x:c><x:c><x:v>1.5E1</x:v></x:c></x:row>"
       "<x:row r=\"3\"><x:c r=\"A3\"><x:f t=\"shared\" ref=\"A3:A4\" si=\"0\">B3*2</x:f><x:v>4</x:v></x:c>"
       "<x:c r=\"B3\"><x:v>2</x:v></x:c></x:row>"
       "<x:row r=\"4\"><x:c r=\"A4\"><x:f t=\"shared\" si=\"0\"/><x:v>6</x:v></x:c><x:c r=\"B4\"><x:v>3</x:v></x:c></x:row>"
       "</x:sheetData></x:worksheet>"},
  };
}

}  // namespace velto::xlsx::test
