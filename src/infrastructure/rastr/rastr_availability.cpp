#include "infrastructure/rastr/rastr_availability.h"

#ifdef _WIN32
#include <objbase.h>
#include <windows.h>

#include "core/error/error.h"
#endif

namespace velto {

void create_astra_rastr_for_check() {
#ifdef _WIN32
  // The calling thread gets its own COM apartment, as every thread that creates a COM object.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct Uninit {
    bool active;
    ~Uninit() {
      if (active) CoUninitialize();
    }
  } uninit{SUCCEEDED(init)};
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Astra.Rastr", &clsid))) throw OSError("Класс COM Astra.Rastr не зарегистрирован");
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    throw OSError("Не удалось создать объект COM Astra.Rastr");
  object->Release();
#else
  // The embedded engine is linked into the program: its workspace always exists. When the workspace
  // factory of the model layer lands, create one through it here.
#endif
}

}  // namespace velto
