// The COM layer of Windows: objects created by programmatic identifier over IDispatch. Early binding
// resolves member names through the type information of the application, kept per identifier for the
// process; late binding asks the object for every name at each call.
#ifdef _WIN32

#include <windows.h>
#include <objbase.h>

#include <map>
#include <mutex>

#include "core/office/com/com_bridge.h"
#include "core/office/com/com_failure.h"
#include "core/office/com/dispatch_object.h"
#include "core/text/wide_text.h"

namespace velto {
namespace {

class WindowsComBridge : public ComBridge {
 public:
  // A thread already in another apartment keeps it; its initialisation is not ours to release.
  void initialize_thread() override {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr == RPC_E_CHANGED_MODE) {
      ++foreign_initialisations_;
      return;
    }
    if (FAILED(hr)) throw_hresult(hr, "Не удалось инициализировать COM");
  }
  void release_thread() override {
    if (foreign_initialisations_ > 0) {
      --foreign_initialisations_;
      return;
    }
    CoUninitialize();
  }

  std::shared_ptr<AutomationObject> create_early(std::string_view prog_id) override {
    IDispatch* dispatch = nullptr;
    HRESULT hr = create(prog_id, &dispatch);
    if (FAILED(hr)) throw EarlyBindingError(EarlyBindingError::Kind::type_or_com, "CoCreateInstance");
    ITypeInfo* info = cached_type_info(prog_id, dispatch);
    if (!info) {
      dispatch->Release();
      throw EarlyBindingError(EarlyBindingError::Kind::missing_member, "нет сведений о типе приложения");
    }
    auto object = std::make_shared<DispatchObject>(dispatch, info);
    info->Release();
    return object;
  }

  std::shared_ptr<AutomationObject> create_late(std::string_view prog_id) override {
    IDispatch* dispatch = nullptr;
    const HRESULT hr = create(prog_id, &dispatch);
    if (FAILED(hr)) throw_hresult(hr, "Не удалось создать объект " + std::string(prog_id));
    return std::make_shared<DispatchObject>(dispatch, nullptr);
  }

  bool type_cache_broken() override { return false; }

  void discard_type_cache() override {
    std::lock_guard guard(mutex_);
    for (auto& [id, info] : cache_) info->Release();
    cache_.clear();
  }

 private:
  static HRESULT create(std::string_view prog_id, IDispatch** out) {
    CLSID clsid;
    const std::wstring w = text::to_wide(prog_id);
    HRESULT hr = CLSIDFromProgID(w.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                            reinterpret_cast<void**>(out));
  }

  // The application's type information, obtained once per identifier and kept (a new reference).
  ITypeInfo* cached_type_info(std::string_view prog_id, IDispatch* dispatch) {
    std::lock_guard guard(mutex_);
    auto it = cache_.find(std::string(prog_id));
    if (it == cache_.end()) {
      ITypeInfo* info = nullptr;
      if (FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) || !info) return nullptr;
      it = cache_.emplace(std::string(prog_id), info).first;
    }
    it->second->AddRef();
    return it->second;
  }

  std::mutex mutex_;
  std::map<std::string, ITypeInfo*> cache_;
  static thread_local int foreign_initialisations_;
};

thread_local int WindowsComBridge::foreign_initialisations_ = 0;

}  // namespace

ComBridge* platform_com_bridge() {
  static WindowsComBridge bridge;
  return &bridge;
}

}  // namespace velto

#endif
