/*
 * Translates between AutomationValue and VARIANT in both directions. Each direction has one entry
 * function that handles scalars itself and passes arrays to a helper, which calls the entry
 * function again for the elements, so nested arrays follow the same rules as single values. Going
 * out, the result owns its string, array or object reference and must be cleared. Coming in,
 * strings and numbers are copied and objects gain a reference, so the source can be cleared
 * afterwards.
 */
#ifdef _WIN32

#include "core/office/com/variant_conversion.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cstring>

#include "core/error/error.h"
#include "core/office/com/com_failure.h"
#include "core/office/com/dispatch_object.h"
#include "core/text/wide_text.h"

namespace velto {
namespace {

// A two-dimensional array goes out when every item is an array of the same length made of values
// that are not arrays themselves.
std::size_t rectangular_width(const std::vector<AutomationValue>& items) {
  // Zero means "not rectangular". Rows {1, 2} and {3, 4} give 2; {1} and {2, 3} give 0 at the
  // second row. Rows that are all empty also give 0 and so go out as a one-dimensional array of
  // empty arrays.
  std::size_t width = 0;
  for (const auto& item : items) {
    const auto* row = std::get_if<std::shared_ptr<const AutomationArray>>(&item);
    if (!row || !*row) return 0;
    // The first item sets the width, so only later ones are compared with it.
    if (&item != &items.front() && (*row)->items.size() != width) return 0;
    width = (*row)->items.size();
    for (const auto& cell : (*row)->items)
      if (std::holds_alternative<std::shared_ptr<const AutomationArray>>(cell)) return 0;
  }
  return width;
}

// Data of a SAFEARRAY lie with the first dimension running fastest.
VARIANT array_to_variant(const AutomationArray& array) {
  const auto& items = array.items;
  const std::size_t width = items.empty() ? 0 : rectangular_width(items);
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(items.size()), 0}, {static_cast<ULONG>(width), 0}};
  // For one dimension only bounds[0] is read. An empty array becomes a one-dimensional array of
  // zero elements.
  SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, width ? 2 : 1, bounds);
  if (!psa) throw_hresult(E_OUTOFMEMORY, "Не удалось создать массив COM");
  VARIANT* data = nullptr;
  SafeArrayAccessData(psa, reinterpret_cast<void**>(&data));
  try {
    for (std::size_t r = 0; r < items.size(); ++r) {
      if (!width) {
        // Nested arrays that are not rectangular become VARIANTs holding arrays of their own.
        data[r] = to_variant(items[r]);
        continue;
      }
      const auto& row = std::get<std::shared_ptr<const AutomationArray>>(items[r])->items;
      // The row index runs fastest. With 2 rows and 3 columns, row 1, column 2 (from zero) goes to
      // 1 + 2 * 2 = 5.
      for (std::size_t c = 0; c < width; ++c) data[r + items.size() * c] = to_variant(row[c]);
    }
  } catch (...) {
    SafeArrayUnaccessData(psa);
    SafeArrayDestroy(psa);  // clears the VARIANTs already written
    throw;
  }
  SafeArrayUnaccessData(psa);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = psa;
  return v;
}

// One element of a typed array as a VARIANT that borrows its data.
VARIANT element_view(VARTYPE type, const unsigned char* element, ULONG size) {
  VARIANT v;
  VariantInit(&v);
  if (type == VT_VARIANT) {
    // A bitwise copy without a new reference: the array still owns the contents, so the view must
    // not be cleared.
    std::memcpy(&v, element, sizeof v);
    return v;
  }
  if (size > sizeof v.llVal) return v;  // DECIMAL and records: nothing
  v.vt = type;
  // The union members of a VARIANT share one address, so copying the element's bytes there fills
  // the member that belongs to its type.
  std::memcpy(&v.llVal, element, size);
  return v;
}

// The part of the array from dimension `dim` (1 = leftmost) on, at the offset reached so far.
AutomationValue array_part(SAFEARRAY* psa, VARTYPE type, const unsigned char* data, UINT dim, UINT dims,
                           const std::vector<ULONG>& extent, std::size_t offset, std::size_t stride) {
  std::vector<AutomationValue> items;
  items.reserve(extent[dim - 1]);
  for (ULONG i = 0; i < extent[dim - 1]; ++i) {
    // The stride is the product of the extents to the left. For extents {2, 3}, element (1, 2)
    // gets offset 1 at the first dimension, then stride 2 and 1 + 2 * 2 = 5, the same layout
    // array_to_variant writes.
    const std::size_t at = offset + i * stride;
    if (dim == dims) {
      items.push_back(from_variant(element_view(type, data + at * psa->cbElements, psa->cbElements)));
    } else {
      items.push_back(array_part(psa, type, data, dim + 1, dims, extent, at, stride * extent[dim - 1]));
    }
  }
  return make_automation_array(std::move(items));
}

AutomationValue array_from_variant(const VARIANT& v) {
  // A by-reference array holds a pointer to the array pointer, and either may be null; that reads
  // as an empty array.
  SAFEARRAY* psa = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
  if (!psa) return make_automation_array({});
  const UINT dims = SafeArrayGetDim(psa);
  if (dims == 0) return make_automation_array({});
  std::vector<ULONG> extent(dims);
  for (UINT d = 1; d <= dims; ++d) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(psa, d, &lower);
    SafeArrayGetUBound(psa, d, &upper);
    // Lower bounds are dropped: an array from 1 to 3 has extent 3 and its items start at 0. The
    // initial values of the bounds give extent 0 when they cannot be read.
    extent[d - 1] = upper >= lower ? static_cast<ULONG>(upper - lower + 1) : 0;
  }
  // The mask removes the array and by-reference bits and leaves the element type.
  const VARTYPE type = static_cast<VARTYPE>(v.vt & VT_TYPEMASK);
  void* raw = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &raw))) throw_hresult(E_FAIL, "Не удалось прочитать массив COM");
  try {
    AutomationValue out = array_part(psa, type, static_cast<const unsigned char*>(raw), 1, dims, extent, 0, 1);
    SafeArrayUnaccessData(psa);
    return out;
  } catch (...) {
    SafeArrayUnaccessData(psa);
    throw;
  }
}

}  // namespace

VARIANT to_variant(const AutomationValue& value) {
  VARIANT v;
  VariantInit(&v);
  if (std::holds_alternative<bool>(value)) {
    v.vt = VT_BOOL;
    v.boolVal = std::get<bool>(value) ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    // Integers outside 32 bits go as doubles: 2147483647 stays VT_I4, 3000000000 becomes VT_R8.
    // Beyond 2^53 in magnitude a double may round.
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
    const std::wstring w = text::to_wide(*s);
    v.vt = VT_BSTR;
    // The explicit length keeps null characters inside the text.
    v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  } else if (const auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value)) {
    // Only a DispatchObject has an IDispatch to pass on; other implementations, and a null object
    // pointer, are refused.
    const auto* own = dynamic_cast<const DispatchObject*>(object->get());
    if (!own) throw TypeError("Аргументом COM передаётся только объект COM");
    v.vt = VT_DISPATCH;
    v.pdispVal = own->dispatch();
    // Clearing the VARIANT releases this reference, so the object keeps its own.
    v.pdispVal->AddRef();
  } else if (const auto* array = std::get_if<std::shared_ptr<const AutomationArray>>(&value)) {
    return *array ? array_to_variant(**array) : array_to_variant(AutomationArray{});
  } else {
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;  // an omitted optional argument
  }
  return v;
}

AutomationValue from_variant(const VARIANT& v) {
  // Arrays are taken out before the by-reference test, since array_from_variant follows the
  // reference itself.
  if (v.vt & VT_ARRAY) return array_from_variant(v);
  // The copy and change calls read their source but are declared with a non-const one.
  auto* source = const_cast<VARIANT*>(&v);
  if (v.vt & VT_BYREF) {
    VARIANT plain;
    VariantInit(&plain);
    // VariantCopyInd follows the reference and makes an owned copy, which then takes the ordinary
    // path and is cleared here.
    if (FAILED(VariantCopyInd(&plain, source))) return {};
    AutomationValue out = from_variant(plain);
    VariantClear(&plain);
    return out;
  }
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return {};
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_I1: case VT_I2: case VT_I4: case VT_INT: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT:
    case VT_I8: case VT_UI8: {
      VARIANT converted;
      VariantInit(&converted);
      // One conversion covers all the widths. A VT_UI8 value above the signed 64-bit maximum does
      // not fit, fails and gives an empty value.
      if (FAILED(VariantChangeType(&converted, source, 0, VT_I8))) return {};
      return static_cast<std::int64_t>(converted.llVal);
    }
    // Currency and decimals may lose digits as doubles; a date becomes its serial day number, with
    // the time as the fraction.
    case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_DECIMAL: {
      VARIANT converted;
      VariantInit(&converted);
      if (FAILED(VariantChangeType(&converted, source, 0, VT_R8))) return {};
      return converted.dblVal;
    }
    // A null BSTR counts as an empty string, and SysStringLen must not be replaced by a search for
    // the terminator, which would cut text at an inner null.
    case VT_BSTR: return text::from_wide(std::wstring_view(v.bstrVal, v.bstrVal ? SysStringLen(v.bstrVal) : 0));
    case VT_DISPATCH:
      if (!v.pdispVal) return {};
      // DispatchObject takes over one reference, and the VARIANT keeps its own. Objects received
      // this way carry no type information and are bound late.
      v.pdispVal->AddRef();
      return std::shared_ptr<AutomationObject>(std::make_shared<DispatchObject>(v.pdispVal, nullptr));
    default: return {};
  }
}

}  // namespace velto

#endif
