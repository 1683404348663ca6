#pragma once
// A Word document of drawings printed to PDF with bookmarks from its headings: by Word over COM on
// Windows, by LibreOffice headless elsewhere.

#include <filesystem>

namespace velto::dxf {

// True when the PDF was written; never raises: a missing document or any failure of the conversion
// is logged as a warning and answers false.
bool convert_docx_to_pdf(const std::filesystem::path& docx_path, const std::filesystem::path& pdf_path,
                         bool create_bookmarks = true);

}  // namespace velto::dxf
