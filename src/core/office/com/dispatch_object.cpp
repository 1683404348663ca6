/*
 * Carries member access by name over to IDispatch::Invoke. Reads, writes and calls differ only in
 * the flags and the argument list they hand to invoke, which looks up the DISPID, converts the
 * arguments, makes the call and converts the result. Names are resolved anew at each access,
 * through the type information when there is some and through the object otherwise. The call
 * itself goes to the object in both cases.
 */
#ifdef _WIN32

#include "core/office/com/dispatch_object.h"

#include <windows.h>
#include <oleauto.h>

#include "core/error/error.h"
#include "core/office/com/com_failure.h"
#include "core/office/com/variant_conversion.h"
#include "core/text/wide_text.h"

namespace velto {

DispatchObject::DispatchObject(IDispatch* dispatch, ITypeInfo* type_info) : dispatch_(dispatch), type_info_(type_info) {
  // The caller keeps its own reference to the type information and may release it right after
  // construction; that of dispatch is taken over, hence no AddRef for it.
  if (type_info_) type_info_->AddRef();
}

DispatchObject::~DispatchObject() {
  if (type_info_) type_info_->Release();
  if (dispatch_) dispatch_->Release();
}

bool DispatchObject::has_member(std::string_view name) { return find(name) != DISPID_UNKNOWN; }

AutomationValue DispatchObject::get(std::string_view property) { return invoke(property, DISPATCH_PROPERTYGET, {}); }

void DispatchObject::put(std::string_view property, const AutomationValue& value) {
  invoke(property, DISPATCH_PROPERTYPUT, {value});
}

void DispatchObject::put_indexed(std::string_view property, const std::vector<AutomationValue>& indices,
                                 const AutomationValue& value) {
  std::vector<AutomationValue> arguments = indices;
  arguments.push_back(value);  // the last argument is the named value of the put
  invoke(property, DISPATCH_PROPERTYPUT, arguments);
}

AutomationValue DispatchObject::call(std::string_view method, const std::vector<AutomationValue>& arguments) {
  // Both flags are passed because automation does not always tell a method from a property with
  // parameters; the object picks what fits.
  return invoke(method, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
}

DISPID DispatchObject::find(std::string_view name) {
  std::wstring w = text::to_wide(name);
  LPOLESTR names[] = {w.data()};
  DISPID id = DISPID_UNKNOWN;
  // With type information its answer is final: a name it lacks is reported as unknown without
  // asking the object.
  const HRESULT hr = type_info_ ? type_info_->GetIDsOfNames(names, 1, &id)
                                : dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return SUCCEEDED(hr) ? id : DISPID_UNKNOWN;
}

AutomationValue DispatchObject::invoke(std::string_view name, WORD flags, const std::vector<AutomationValue>& arguments) {
  const DISPID id = find(name);
  if (id == DISPID_UNKNOWN) throw AttributeError("У объекта COM нет члена " + std::string(name));
  // Invoke takes the arguments last first.
  std::vector<VARIANT> args;
  // With the room reserved, push_back cannot fail on memory and lose a VARIANT just converted.
  args.reserve(arguments.size());
  try {
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) args.push_back(to_variant(*it));
  } catch (...) {
    for (auto& a : args) VariantClear(&a);
    throw;
  }
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  // A property put must mark the new value as the named argument DISPID_PROPERTYPUT, and named
  // arguments come first in the array. Reversal puts it there: indices 2 and 3 with value 7 arrive
  // as {2, 3, 7} and are passed as {7, 3, 2}.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  const HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &exception, nullptr);
  // The arguments are ours whatever the outcome, so they are cleared before the failure check can
  // throw.
  for (auto& a : args) VariantClear(&a);
  if (FAILED(hr)) throw_com_failure(hr, "Ошибка вызова " + std::string(name), exception);
  try {
    AutomationValue out = from_variant(result);
    VariantClear(&result);
    return out;
  } catch (...) {
    // The result is still owned here when its conversion throws, for instance on an unreadable
    // array.
    VariantClear(&result);
    throw;
  }
}

}  // namespace velto

#endif
