/*
 * Writes minimal PDF files by hand and inspects finished ones through external command-line tools.
 * The reading helpers turn a tool that gives no output into an empty result or -1, and rendering
 * is skipped when its program is not found, so callers that need real results should ask have_qpdf
 * first.
 */
#include "support/pdf_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

#include "core/text/path_text.h"
#include "support/external_program.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"

namespace velto::test {

// Object numbers follow from positions: 1 is the catalog, 2 the page tree, and pages start at 3.
// For two pages the kids read "3 0 R 4 0 R ", which must agree with the order of the pushes below.
void write_pdf(const std::filesystem::path& path, int pages) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, because the cross-reference table stores
    // where each object begins in bytes.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Entry 0 is the mandatory head of the free list, hence one more entry than there are objects:
  // two pages make 4 objects and 5 entries.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry must be exactly 20 bytes, which is why a space stands before the line break.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  write_file(path, pdf);
}

std::vector<std::pair<std::string, int>> pdf_outline(const std::filesystem::path& pdf) {
  const auto json =
      program_output({"qpdf", "--json=2", "--json-key=outlines", text::path_text(pdf)}, std::chrono::seconds(30));
  std::vector<std::pair<std::string, int>> entries;
  if (!json) return entries;
  const nlohmann::json parsed = nlohmann::json::parse(*json);
  // Nested entries are not visited. An entry without a destination page gets 0, which is no valid
  // page since numbering starts at 1.
  for (const auto& entry : parsed.at("outlines"))
    entries.emplace_back(entry.at("title").get<std::string>(), entry.value("destpageposfrom1", 0));
  return entries;
}

int pdf_page_count(const std::filesystem::path& pdf) {
  const auto out = program_output({"qpdf", "--show-npages", text::path_text(pdf)}, std::chrono::seconds(30));
  // stoi stops at the line break that follows the number.
  return out ? std::stoi(*out) : -1;
}

bool have_qpdf() { return find_program("qpdf").has_value(); }

void render_first_page(const std::filesystem::path& pdf, const std::string& name, int dpi) {
  if (!find_program("pdftoppm")) return;
  // With -singlefile the tool adds .png but no page number to the name. EXPECT_EQ records a
  // failure and lets the test go on.
  EXPECT_EQ(run_program({"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", "1", "-l", "1", "-singlefile",
                         text::path_text(pdf), text::path_text(artifacts_dir() / name)},
                        std::chrono::seconds(60)),
            0)
      << "pdftoppm " << text::path_text(pdf);
}

std::string single_spaced(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
    // Leading blanks vanish, but a trailing run leaves one space: "\n a \t b\n" becomes "a b ".
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

}  // namespace velto::test
