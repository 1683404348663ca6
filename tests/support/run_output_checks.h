#pragma once
// Checks of what a run wrote, read as the engineer who signs it reads it: every number finite and of a
// size the network can have, every violation the note names over its limit. Each check answers the
// faults it found as lines naming the file and the place; no line means the output passed.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velto::test {

// The largest magnitude a number of these outputs may have: currents in A, powers in MW and Mvar,
// voltages in kV and loadings in % of a regional network stay far below it; numbers of situations
// and years too. A value from a diverged regime or an integer made of a non-number does not.
inline constexpr double kPlausibleMagnitude = 1e5;

// Every cell of every sheet of a workbook: numbers finite and within the bound, texts holding no
// non-number ("nan", "inf") or number beyond it.
std::vector<std::string> workbook_faults(const std::filesystem::path& workbook, double bound = kPlausibleMagnitude);

// Numbers and non-numbers in running text, as workbook_faults judges them; `where` names the text.
std::vector<std::string> text_number_faults(const std::string& text, const std::string& where,
                                            double bound = kPlausibleMagnitude);

// The running text of a .docx as our own reader sees it: the paragraphs of word/document.xml, one a line.
std::string docx_text(const std::filesystem::path& document);

// The text of a document as an independent reader sees it: LibreOffice converts it to PDF in `work`
// and pdftotext reads that (with -layout off, so that sentences stay whole). Unset when either is missing.
std::optional<std::string> libreoffice_text(const std::filesystem::path& document, const std::filesystem::path& work);

// The first pages of the PDF that libreoffice_text made of `document` in `work`, as PNG files
// "<stem>-<page>.png" in `folder`, for people to look at; nothing without pdftoppm.
void keep_first_pages(const std::filesystem::path& document, const std::filesystem::path& work,
                      const std::filesystem::path& folder, int pages = 12);

// The violation sentences of a note: each loading named must exceed 100 % of the limit it is given
// against (the current above it), each low voltage lie below a limit given with it, each high one above,
// each section flow above its МДП.
std::vector<std::string> violation_sentence_faults(const std::string& text, const std::string& where);

// The names of the elements that the violation sentences of a note name, as written.
std::vector<std::string> named_violation_elements(const std::string& text);

// What a calc run stored, as the note's summing-up statements must follow it: the scheme-type codes
// with a stored combination, and by code the kinds ("HIGH_I", "LOW_U", "NOT_MODELED", ...) with a
// violation there.
struct StoredFindings {
  std::set<std::string> calculated_types;
  std::map<std::string, std::set<std::string>> violated_kinds;
};

// The statements of a steady-state note against the stored findings: no fixed «не требуется» or
// «в пределах допустимых значений» beside a violation that contradicts it, no «не выявлены» for a
// scheme type that was not calculated, and no regime that did not converge called «не моделировался».
std::vector<std::string> note_statement_faults(const std::string& text, const StoredFindings& stored,
                                               const std::string& where);

}  // namespace velto::test
