#pragma once
// The order of the child elements of a worksheet, which spreadsheet programs require.

#include <string_view>

namespace velto::xlsx {

inline constexpr std::string_view kWorksheetElements[] = {
    "sheetPr",       "dimension",       "sheetViews",    "sheetFormatPr",  "cols",         "sheetData",
    "sheetCalcPr",   "sheetProtection", "protectedRanges", "scenarios",    "autoFilter",   "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr",     "conditionalFormatting",
    "dataValidations", "hyperlinks",    "printOptions",  "pageMargins",    "pageSetup",    "headerFooter",
    "rowBreaks",     "colBreaks",       "customProperties", "cellWatches", "ignoredErrors", "smartTags",
    "drawing",       "legacyDrawing",   "legacyDrawingHF", "drawingHF",    "picture",      "oleObjects",
    "controls",      "webPublishItems", "tableParts",    "extLst"};

// Position of an element in that order, -1 for an element not listed.
inline int worksheet_element_rank(std::string_view local_name) {
  for (int i = 0; i < static_cast<int>(std::size(kWorksheetElements)); ++i)
    if (kWorksheetElements[i] == local_name) return i;
  return -1;
}

// Elements the model edits in place when asked to; otherwise they are written back as read.
inline bool is_worksheet_fragment(std::string_view local_name) {
  return local_name == "sheetPr" || local_name == "sheetViews" || local_name == "sheetFormatPr" ||
         local_name == "printOptions" || local_name == "pageMargins" || local_name == "pageSetup";
}

}  // namespace velto::xlsx
