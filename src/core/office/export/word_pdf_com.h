#pragma once
// Word's fixed-format export of an open document as PDF (Windows), with the parameters every export
// of the program uses: print quality, the whole document with its properties, structure tags,
// missing fonts as pictures, no PDF/A; bookmarks from the headings only when asked.
#ifdef _WIN32

#include <filesystem>

#include "core/office/com/automation_object.h"

namespace velto {

void export_document_as_pdf(AutomationObject& document, const std::filesystem::path& pdf_path, bool create_bookmarks);

}  // namespace velto

#endif
