#include "presentation/wx/dialogs/wrapped_lines.h"

#include <wx/dcclient.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

namespace velto::gui {
namespace {

// Lines of one paragraph: words are added while they fit; a word too wide alone is cut. A path breaks
// after its separators and hyphens, where the system's text controls may break it.
int paragraph_lines(wxDC& dc, const wxString& paragraph, int width) {
  int lines = 1;
  wxString current;
  wxStringTokenizer words(paragraph, " /\\-", wxTOKEN_RET_DELIMS);
  while (words.HasMoreTokens()) {
    const wxString word = words.GetNextToken();
    const wxString candidate = current + word;
    if (dc.GetTextExtent(candidate.Strip(wxString::trailing)).x <= width || current.empty()) {
      current = candidate;
    } else {
      ++lines;
      current = word;
    }
    // A single word wider than the line runs on over further lines.
    while (current.length() > 1 && dc.GetTextExtent(current.Strip(wxString::trailing)).x > width) {
      std::size_t fit = 1;
      while (fit < current.length() && dc.GetTextExtent(current.Left(fit + 1)).x <= width) ++fit;
      current = current.Mid(fit);
      ++lines;
    }
  }
  return lines;
}

}  // namespace

int count_wrapped_lines(wxWindow* window, const wxString& text, int width) {
  wxClientDC dc(window);
  dc.SetFont(window->GetFont());
  int lines = 0;
  for (const wxString& paragraph : wxSplit(text, '\n', '\0')) lines += paragraph_lines(dc, paragraph, std::max(width, 1));
  return std::max(lines, 1);
}

}  // namespace velto::gui
