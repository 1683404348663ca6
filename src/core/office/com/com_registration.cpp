/*
 * Asks COM to translate the programmatic identifier into a class identifier, which shows
 * registration without starting the application.
 */
#include "core/office/com/com_registration.h"

#ifdef _WIN32
#include <objbase.h>

#include "core/text/wide_text.h"
#endif

namespace velto {

bool com_application_registered(std::string_view prog_id) {
#ifdef _WIN32
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CLSID clsid;
  const bool found = SUCCEEDED(CLSIDFromProgID(text::to_wide(prog_id).c_str(), &clsid));
  // S_FALSE, for a thread already initialised, also counts and needs its release; a failure such
  // as RPC_E_CHANGED_MODE added nothing to undo.
  if (SUCCEEDED(init)) CoUninitialize();
  return found;
#else
  (void)prog_id;
  return false;
#endif
}

}  // namespace velto
