/*
 * Builds the parts of an empty Word document in memory, each as a name with its XML text. Most
 * parts are fixed strings; the style sheet is put together from fixed pieces and five generated
 * heading styles. The parts refer to each other by name: the content types list them, the package
 * relationships lead to the main document, and its own relationships lead to styles and settings.
 * Adding or renaming a part therefore means changing the content types, the relationships and the
 * returned list together.
 */
#include "core/docx/blank_document.h"

#include <fmt/format.h>

#include <string>

namespace velto::docx {
namespace {

// Kept apart from the bodies, because an XML declaration has to be the very first thing in a part;
// with_declaration puts it there.
constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The defaults apply by file extension and cover both relationship parts; every other part has an
// override with its exact type. Part names start with a slash here, while the names of the
// returned entries do not.
constexpr const char* kContentTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(</Types>)";

// Targets are relative to the root of the package. Word finds the main document through the first
// relationship and not through a fixed path.
constexpr const char* kPackageRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

// Targets are relative to the folder of the main document, so "styles.xml" means word/styles.xml.
// A part added later, such as a footer, needs an id that is not used here yet.
constexpr const char* kDocumentRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)"
    R"(</Relationships>)";

// A4 portrait (11906 x 16838 twentieths of a point), margins 2 cm top and bottom, 3 cm left, 1.5 cm right.
constexpr const char* kDocument =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
    R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
    R"(<w:body><w:sectPr>)"
    R"(<w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1134" w:right="850" w:bottom="1134" w:left="1701" w:header="709" w:footer="709" w:gutter="0"/>)"
    R"(<w:cols w:space="708"/><w:docGrid w:linePitch="360"/>)"
    R"(</w:sectPr></w:body></w:document>)";

// The default tab stop of 708 twentieths of a point is about 1.25 cm. Compatibility mode 15 lets
// current Word open the document without switching to its compatibility mode.
constexpr const char* kSettings =
    R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:defaultTabStop w:val="708"/><w:characterSpacingControl w:val="doNotCompress"/>)"
    R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)"
    R"(</w:settings>)";

// Holds no creation or change date, so the text of the parts is the same on every call.
constexpr const char* kCoreProperties =
    R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
    R"(<dc:creator>Velto</dc:creator></cp:coreProperties>)";

constexpr const char* kAppProperties =
    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
    R"(<Application>Velto</Application></Properties>)";

// One built-in heading style: bold, kept with the next paragraph, on its outline level.
std::string heading_style(int level, int half_points, int space_before_twips) {
  // Style id and name carry the level as it is, but outline levels count from 0, so Heading1 gets
  // outline level 0. Sizes are in half points and spacing in twentieths of a point: 32 and 240
  // mean 16 pt type with 12 pt above it. fmt reads single braces as placeholders, so a literal
  // brace in this XML would have to be doubled.
  return fmt::format(
      R"(<w:style w:type="paragraph" w:styleId="Heading{0}"><w:name w:val="heading {0}"/>)"
      R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:uiPriority w:val="9"/>{3}<w:qFormat/>)"
      R"(<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="{2}" w:after="60"/><w:outlineLvl w:val="{1}"/></w:pPr>)"
      R"(<w:rPr><w:b/><w:bCs/><w:sz w:val="{4}"/><w:szCs w:val="{4}"/></w:rPr></w:style>)",
      level, level - 1, space_before_twips, level > 1 ? "<w:unhideWhenUsed/>" : "", half_points);
}

// The document defaults set 12 pt Times New Roman, single line spacing and no space after a
// paragraph. Normal adds nothing to them, and the headings build on Normal, so a change of the
// default font reaches them too.
std::string styles() {
  std::string out =
      R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:docDefaults><w:rPrDefault><w:rPr>)"
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="Times New Roman" w:cs="Times New Roman"/>)"
      R"(<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="ru-RU" w:eastAsia="en-US" w:bidi="ar-SA"/>)"
      R"(</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
      R"(</w:docDefaults>)"
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)";
  // Indexed by level - 1, so both arrays need one entry per heading level: type of 16, 14, 13, 12
  // and 12 pt, with 12, 10, 10, 8 and 8 pt above.
  const int sizes[] = {32, 28, 26, 24, 24};
  const int before[] = {240, 200, 200, 160, 160};
  for (int level = 1; level <= 5; ++level) out += heading_style(level, sizes[level - 1], before[level - 1]);
  // Word names it «Без интервала» in a Russian interface.
  out +=
      R"(<w:style w:type="paragraph" w:styleId="NoSpacing"><w:name w:val="No Spacing"/><w:uiPriority w:val="1"/>)"
      R"(<w:qFormat/><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:style>)";
  // Supplies the default character, table and numbering styles, then the bordered table style.
  // TableGrid builds on TableNormal and so takes over its side cell margins of 108 twentieths of a
  // point; its lines are 4 eighths of a point, that is 0.5 pt. This piece also closes the root
  // element, so further styles must be appended before it.
  out +=
      R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">)"
      R"(<w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
      R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>)"
      R"(<w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/>)"
      R"(<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
      R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
      R"(<w:style w:type="numbering" w:default="1" w:styleId="NoList"><w:name w:val="No List"/>)"
      R"(<w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
      R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/>)"
      R"(<w:uiPriority w:val="39"/><w:tblPr><w:tblBorders>)"
      R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
      R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
      R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
      R"(</w:tblBorders></w:tblPr></w:style>)"
      R"(</w:styles>)";
  return out;
}

std::string with_declaration(const std::string& body) { return std::string(kDeclaration) + "\n" + body; }

}  // namespace

// The body of the main document holds nothing but the section properties with page size and
// margins. These have to stay the last element of the body, so content belongs in front of them.
// Entry names are paths inside the archive and must match the content types and the relationship
// targets letter for letter.
ZipEntries blank_document_parts() {
  return {
      {"[Content_Types].xml", with_declaration(kContentTypes)},
      {"_rels/.rels", with_declaration(kPackageRels)},
      {"word/document.xml", with_declaration(kDocument)},
      {"word/_rels/document.xml.rels", with_declaration(kDocumentRels)},
      {"word/styles.xml", with_declaration(styles())},
      {"word/settings.xml", with_declaration(kSettings)},
      {"docProps/core.xml", with_declaration(kCoreProperties)},
      {"docProps/app.xml", with_declaration(kAppProperties)},
  };
}

}  // namespace velto::docx
