#pragma once
// Documents converted to PDF by LibreOffice headless, the way the program prints without Microsoft
// Office. Every conversion runs `soffice` with an argument vector (never a shell), its own profile folder
// (so that parallel conversions do not collide) and a time-out; the PDF reaches its target through a
// temporary folder and a rename. The document is opened and exported through LibreOffice's UNO interface
// (the python3-uno script libreoffice_export.py), which first updates its indexes and fields, so that a
// Word contents field comes out as a real contents page; without a Python that has the uno module the
// plain --convert-to is used.
//
//   libreoffice_to_pdf("записка.docx", "out/записка.pdf");

#include <chrono>
#include <filesystem>
#include <string>

namespace velto {

struct LibreOfficeOptions {
  std::chrono::seconds timeout{180};
  // The --convert-to argument: "pdf", or a filter with options ("pdf:writer_pdf_Export:{...}").
  std::string convert_to = "pdf";
};

// Whether `soffice` can be found on the search path.
bool libreoffice_available();

// Converts `document` into the PDF `target` (replaced when it exists; its folder must exist) and returns
// `target`. FileNotFoundError for a missing document or a missing LibreOffice, TimeoutError when the
// conversion runs past the time-out (LibreOffice is killed), RuntimeError when it fails, with the end of
// its output.
std::filesystem::path libreoffice_to_pdf(const std::filesystem::path& document, const std::filesystem::path& target,
                                         const LibreOfficeOptions& options = {});

}  // namespace velto
