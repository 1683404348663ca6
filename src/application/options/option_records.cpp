/*
 * Checks that the pointers an option cannot work without are set, throwing ValidationError on
 * null.
 */
#include "application/options/option_records.h"

#include "core/error/velto_error.h"

namespace velto {

void BaseOptionKwargs::validate() const {
  if (!KEY_MANAGER) throw ValidationError("Для опции не задан менеджер задач (KEY_MANAGER)");
}

void ChildProcessOptionKwargs::validate() const {
  // validate is not virtual and this one hides the base version, so KEY_MANAGER is checked only
  // through this call.
  BaseOptionKwargs::validate();
  if (!KEY_RM) throw ValidationError("Для опции не задана расчетная модель (KEY_RM)");
}

void ChildProcessControlContext::validate() const {
  if (!KEY_BREACH) throw ValidationError("Для опции не заданы нарушения (KEY_BREACH)");
}

void ChildProcessActionContext::validate() const {
  if (!KEY_BREACH) throw ValidationError("Для опции не заданы нарушения (KEY_BREACH)");
}

}  // namespace velto
