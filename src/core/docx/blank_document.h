#pragma once
// The parts of the built-in blank document every new document starts from: A4 portrait, Times New
// Roman, and the styles "Normal", "Heading 1" to "Heading 5", "No Spacing" and "Table Grid".

#include "core/docx/zip_io.h"

namespace velto::docx {

ZipEntries blank_document_parts();

}  // namespace velto::docx
