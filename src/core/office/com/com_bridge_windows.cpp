// The COM layer of Windows: objects created by programmatic identifier over IDispatch. Early binding
// resolves member names through the type information of the application, kept per identifier for the
// process; late binding asks the object for every name at each call.
#ifdef _WIN32

#include <windows.h>
#include <oaidl.h>
#include <objbase.h>

#include <map>
#include <mutex>

#include "core/error/error.h"
#include "core/office/com/com_bridge.h"

namespace velto {
namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(const wchar_t* text, int length) {
  if (!text || length == 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

[[noreturn]] void fail(HRESULT hr, std::string_view what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  throw RuntimeError(std::string(what) + " (HRESULT " + code + ")");
}

class DispatchObject;

VARIANT to_variant(const AutomationValue& value);
AutomationValue from_variant(VARIANT& v);

class DispatchObject : public AutomationObject {
 public:
  DispatchObject(IDispatch* dispatch, ITypeInfo* type_info) : dispatch_(dispatch), type_info_(type_info) {
    if (type_info_) type_info_->AddRef();
  }
  ~DispatchObject() override {
    if (type_info_) type_info_->Release();
    if (dispatch_) dispatch_->Release();
  }

  bool has_member(std::string_view name) override { return find(name) != DISPID_UNKNOWN; }

  AutomationValue get(std::string_view property) override { return invoke(property, DISPATCH_PROPERTYGET, {}); }

  void put(std::string_view property, const AutomationValue& value) override {
    invoke(property, DISPATCH_PROPERTYPUT, {value});
  }

  void put_indexed(std::string_view property, const std::vector<AutomationValue>& indices,
                   const AutomationValue& value) override {
    std::vector<AutomationValue> arguments = indices;
    arguments.push_back(value);  // the last argument is the named value of the put
    invoke(property, DISPATCH_PROPERTYPUT, arguments);
  }

  AutomationValue call(std::string_view method, const std::vector<AutomationValue>& arguments) override {
    return invoke(method, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
  }

 private:
  DISPID find(std::string_view name) {
    std::wstring w = wide(name);
    LPOLESTR names[] = {w.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = type_info_ ? type_info_->GetIDsOfNames(names, 1, &id)
                                  : dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return SUCCEEDED(hr) ? id : DISPID_UNKNOWN;
  }

  AutomationValue invoke(std::string_view name, WORD flags, const std::vector<AutomationValue>& arguments) {
    const DISPID id = find(name);
    if (id == DISPID_UNKNOWN) throw AttributeError("У объекта COM нет члена " + std::string(name));
    std::vector<VARIANT> args;
    args.reserve(arguments.size());
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) args.push_back(to_variant(*it));
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    const HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &exception, nullptr);
    for (auto& a : args) VariantClear(&a);
    if (FAILED(hr)) {
      std::string text = "Ошибка вызова " + std::string(name);
      if (exception.bstrDescription) {
        text += ": " + narrow(exception.bstrDescription, static_cast<int>(SysStringLen(exception.bstrDescription)));
        SysFreeString(exception.bstrDescription);
      }
      if (exception.bstrSource) SysFreeString(exception.bstrSource);
      if (exception.bstrHelpFile) SysFreeString(exception.bstrHelpFile);
      fail(hr, text);
    }
    AutomationValue out = from_variant(result);
    VariantClear(&result);
    return out;
  }

  IDispatch* dispatch_;
  ITypeInfo* type_info_;
};

VARIANT to_variant(const AutomationValue& value) {
  VARIANT v;
  VariantInit(&v);
  if (std::holds_alternative<bool>(value)) {
    v.vt = VT_BOOL;
    v.boolVal = std::get<bool>(value) ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    if (*i >= INT32_MIN && *i <= INT32_MAX) {
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(*i);
    } else {
      v.vt = VT_R8;
      v.dblVal = static_cast<double>(*i);
    }
  } else if (const auto* d = std::get_if<double>(&value)) {
    v.vt = VT_R8;
    v.dblVal = *d;
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    v.vt = VT_BSTR;
    const std::wstring w = wide(*s);
    v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  } else if (std::holds_alternative<std::shared_ptr<AutomationObject>>(value)) {
    throw TypeError("Объекты COM не передаются аргументами");
  } else {
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;  // an omitted optional argument
  }
  return v;
}

AutomationValue from_variant(VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return {};
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_I1: case VT_I2: case VT_I4: case VT_INT: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT:
    case VT_I8: case VT_UI8: {
      VARIANT converted;
      VariantInit(&converted);
      if (FAILED(VariantChangeType(&converted, &v, 0, VT_I8))) return {};
      return static_cast<std::int64_t>(converted.llVal);
    }
    case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_DECIMAL: {
      VARIANT converted;
      VariantInit(&converted);
      if (FAILED(VariantChangeType(&converted, &v, 0, VT_R8))) return {};
      return converted.dblVal;
    }
    case VT_BSTR: return narrow(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal)));
    case VT_DISPATCH:
      if (!v.pdispVal) return {};
      v.pdispVal->AddRef();
      return std::shared_ptr<AutomationObject>(std::make_shared<DispatchObject>(v.pdispVal, nullptr));
    default: return {};
  }
}

class WindowsComBridge : public ComBridge {
 public:
  void initialize_thread() override {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) fail(hr, "Не удалось инициализировать COM");
  }
  void release_thread() override { CoUninitialize(); }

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
    if (FAILED(hr)) fail(hr, "Не удалось создать объект " + std::string(prog_id));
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
    const std::wstring w = wide(prog_id);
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
};

}  // namespace

ComBridge* platform_com_bridge() {
  static WindowsComBridge bridge;
  return &bridge;
}

}  // namespace velto

#endif
