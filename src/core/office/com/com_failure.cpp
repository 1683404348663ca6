/*
 * Turns a failed HRESULT into a RuntimeError. The richer path first collects the object's own
 * description and code from EXCEPINFO, frees its strings, and then ends in the plain one, so both
 * give the same message form.
 */
#ifdef _WIN32

#include "core/office/com/com_failure.h"

#include <fmt/format.h>

#include <windows.h>
#include <oleauto.h>

#include "core/error/error.h"
#include "core/text/wide_text.h"

namespace velto {
namespace {

std::string take_text(BSTR& text) {
  // A null BSTR is a missing text and gives an empty string; resetting the pointer after freeing
  // keeps it from being freed twice.
  if (!text) return {};
  std::string out = velto::text::from_wide(std::wstring_view(text, SysStringLen(text)));
  SysFreeString(text);
  text = nullptr;
  return out;
}

}  // namespace

void throw_hresult(HRESULT hr, const std::string& what) {
  // The cast makes a negative HRESULT print as its bit pattern: E_FAIL appears as 0x80004005.
  throw RuntimeError(fmt::format("{} (HRESULT 0x{:08X})", what, static_cast<unsigned long>(hr)));
}

void throw_com_failure(HRESULT hr, const std::string& what, EXCEPINFO& exception) {
  // The deferred call must come before the texts are read, because until then the fields may be
  // unset.
  if (hr == DISP_E_EXCEPTION && exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
  const std::string description = take_text(exception.bstrDescription);
  take_text(exception.bstrSource);
  take_text(exception.bstrHelpFile);
  // The object's own code is the better one when it raised.
  if (hr == DISP_E_EXCEPTION && FAILED(exception.scode)) hr = exception.scode;
  throw_hresult(hr, description.empty() ? what : what + ": " + description);
}

}  // namespace velto

#endif
