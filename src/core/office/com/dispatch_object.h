#pragma once
// An automation object over an IDispatch pointer. With type information, member names are looked up
// there (early binding); without, the object is asked for each name (late binding).

#ifdef _WIN32

#include <oaidl.h>

#include "core/office/com/automation_object.h"

namespace velto {

class DispatchObject : public AutomationObject {
 public:
  // Takes over one reference of `dispatch`; adds one of its own to `type_info` (may be null).
  DispatchObject(IDispatch* dispatch, ITypeInfo* type_info);
  ~DispatchObject() override;
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  bool has_member(std::string_view name) override;
  AutomationValue get(std::string_view property) override;
  void put(std::string_view property, const AutomationValue& value) override;
  void put_indexed(std::string_view property, const std::vector<AutomationValue>& indices,
                   const AutomationValue& value) override;
  AutomationValue call(std::string_view method, const std::vector<AutomationValue>& arguments) override;

  // Borrowed: the object keeps its reference.
  IDispatch* dispatch() const { return dispatch_; }

 private:
  DISPID find(std::string_view name);
  AutomationValue invoke(std::string_view name, WORD flags, const std::vector<AutomationValue>& arguments);

  IDispatch* dispatch_;
  ITypeInfo* type_info_;
};

}  // namespace velto

#endif
