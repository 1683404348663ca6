#pragma once
// One fuzz input for the workbook reader. Bytes that start as a ZIP archive are read as a whole
// workbook file; any other bytes become the sheet part of an otherwise sound workbook, so that the
// sheet readers see the input itself rather than a checksum failure. Any input must end in the
// workbook layer's own error: no crash, no hang, no other exception.
// Used by the random-input driver of the core tests and by the libFuzzer target (clang builds).

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/zip_archive.h"

namespace velto::fuzz {

// A workbook of one sheet whose part is `sheet_xml`, with three shared strings, as ZIP bytes.
inline std::string workbook_around_sheet(std::string_view sheet_xml) {
  static constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  static constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string types =
      R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
      R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
      R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
      R"(</Types>)";
  const std::string package_rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" + std::string(kRelationships) +
      R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
  const std::string workbook = R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + std::string(kMain) +
                               R"(" xmlns:r=")" + kRelationships +
                               R"("><sheets><sheet name="Лист1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  const std::string workbook_rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" + std::string(kRelationships) +
      R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" + kRelationships +
      R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
  const std::string strings = R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns=")" + std::string(kMain) +
                              R"(" count="3" uniqueCount="3"><si><t>Узел</t></si><si><t>_x000D_</t></si>)"
                              R"(<si><r><t>a</t></r><r><t>b</t></r></si></sst>)";
  xlsx::ZipWriter zip;
  zip.add("[Content_Types].xml", types);
  zip.add("_rels/.rels", package_rels);
  zip.add("xl/workbook.xml", workbook);
  zip.add("xl/_rels/workbook.xml.rels", workbook_rels);
  zip.add("xl/sharedStrings.xml", strings);
  zip.add("xl/worksheets/sheet1.xml", sheet_xml);
  return zip.finish();
}

// Reads everything the sheets hold, then saves the workbook and reads the saved file back.
inline void read_whole_workbook(const std::filesystem::path& path, const std::filesystem::path& saved) {
  xlsx::OpenOptions options;
  options.limits.max_part_bytes = 4u << 20;
  options.limits.max_total_bytes = 16u << 20;
  options.limits.max_cells_per_sheet = 200'000;
  auto wb = xlsx::Workbook::open(path, options);
  for (std::size_t i = 0; i < wb.sheet_count(); ++i) {
    xlsx::Worksheet* sheet = nullptr;
    try {
      sheet = &wb.sheet(i);
    } catch (const TypeError&) {
      continue;  // a chart sheet
    }
    std::size_t cells = 0;
    sheet->for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue& value) {
      (void)sheet->formula(cell);
      (void)sheet->style(cell);
      (void)xlsx::to_display_text(value);
      ++cells;
    });
    (void)sheet->max_row();
    (void)sheet->max_col();
    (void)sheet->merged_ranges();
    for (std::uint32_t col : {1u, 2u, xlsx::kMaxColumns}) {
      (void)sheet->column_width(col);
      (void)sheet->column_hidden(col);
    }
    (void)sheet->row_height(1);
    (void)sheet->frozen_panes();
    (void)sheet->tables();
    (void)sheet->color_scales();
    (void)sheet->comment({1, 1});
    (void)sheet->chart_count();
    (void)sheet->page_setup();
    (void)sheet->print_area();
    if (cells < 1000) sheet->set_value({1, 1}, std::string("изменено"));
  }
  wb.save(saved);
  auto again = xlsx::Workbook::open(saved, options);
  for (std::size_t i = 0; i < again.sheet_count(); ++i) {
    try {
      again.sheet(i).for_each_cell([](xlsx::CellRef, const xlsx::CellValue&) {});
    } catch (const TypeError&) {
    }
  }
}

// `scratch` is a folder the input may be written into.
inline void fuzz_workbook(std::string_view bytes, const std::filesystem::path& scratch) {
  const std::string file = bytes.substr(0, 2) == "PK" ? std::string(bytes) : workbook_around_sheet(bytes);
  const auto path = scratch / "fuzz.xlsx";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  try {
    read_whole_workbook(path, scratch / "saved.xlsx");
  } catch (const Error&) {
  }
}

}  // namespace velto::fuzz
