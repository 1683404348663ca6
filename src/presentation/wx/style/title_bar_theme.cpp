/*
 * Asks the Windows window manager for a dark or light title bar; a null handle answers false
 * without a call, while an empty answer means the platform has no such setting.
 */
#include "presentation/wx/style/title_bar_theme.h"

#ifdef _WIN32
#include <windows.h>
#include <dwmapi.h>
#endif

namespace velto::gui {

std::optional<bool> apply_title_bar_theme(void* native_handle, bool dark) {
#ifdef _WIN32
  constexpr DWORD kImmersiveDarkMode = 20;
  const BOOL value = dark ? TRUE : FALSE;
  return native_handle != nullptr &&
         SUCCEEDED(DwmSetWindowAttribute(static_cast<HWND>(native_handle), kImmersiveDarkMode, &value, sizeof(value)));
#else
  (void)native_handle;
  (void)dark;
  return std::nullopt;
#endif
}

}  // namespace velto::gui
