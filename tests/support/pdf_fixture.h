#pragma once
// PDF files for tests: small valid inputs, and what qpdf reads of a result (pages, outline).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velto::test {

// A valid PDF of `pages` empty pages.
void write_pdf(const std::filesystem::path& path, int pages);

// (title, first page) of each top-level outline entry, as qpdf reads them; empty without qpdf.
std::vector<std::pair<std::string, int>> pdf_outline(const std::filesystem::path& pdf);

// The number of pages, or -1 when qpdf cannot tell.
int pdf_page_count(const std::filesystem::path& pdf);

bool have_qpdf();

// Extracted page text with every run of blanks and line breaks as one space, so that phrases broken
// across lines by the layout still read whole.
std::string single_spaced(const std::string& text);

// Renders the first page of a PDF as `name`.png into the build tree's test-artifacts, for people to look
// at; nothing without pdftoppm. A failed rendering fails the calling test.
void render_first_page(const std::filesystem::path& pdf, const std::string& name, int dpi = 70);

}  // namespace velto::test
