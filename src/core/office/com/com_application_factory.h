#pragma once
// The one place where outside automation objects are created: Excel, Word, Outlook and the
// calculation package. COM exists on Windows only; elsewhere every request fails with a clear message
// and the rest of the program keeps working.
//
//   auto context = ComApplicationFactory::context("Excel.Application");
//   AutomationObject& excel = context.enter();   // hidden, no alerts, no screen updating
//   ...                                          // leaving the scope closes everything unsaved and quits

#include <memory>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/office/com/automation_object.h"

namespace velto {

class ComDispatcher;

// The COM bridge of the platform is missing or failed to load.
VELTO_DECLARE_ERROR(ModuleNotFoundError, Error);

class ComApplicationContext {
 public:
  // Initialises COM for the calling thread; the application is created by enter().
  ComApplicationContext(ComDispatcher& dispatcher, std::string prog_id, bool visible = false,
                        bool display_alerts = false, bool screen_updating = false);
  ComApplicationContext(ComApplicationContext&& other) noexcept;
  ComApplicationContext(const ComApplicationContext&) = delete;
  ComApplicationContext& operator=(const ComApplicationContext&) = delete;
  // Leaves the context: every open workbook and document closed without saving, the application
  // told to quit, COM released; failures of this are ignored.
  ~ComApplicationContext();

  // Creates the application and sets Visible, DisplayAlerts and ScreenUpdating (where it has them).
  AutomationObject& enter();

  const std::string& prog_id() const { return prog_id_; }
  bool visible() const { return visible_; }
  bool display_alerts() const { return display_alerts_; }
  bool screen_updating() const { return screen_updating_; }

 private:
  void leave() noexcept;

  ComDispatcher* dispatcher_;
  std::string prog_id_;
  bool visible_;
  bool display_alerts_;
  bool screen_updating_;
  std::shared_ptr<AutomationObject> application_;
  bool com_initialised_ = false;
};

class ComApplicationFactory {
 public:
  // A new automation object; RuntimeError "COM-автоматизация ('{name}') доступна только на Windows. На
  // текущей платформе функция недоступна." off Windows, "COM объект {name} не найден" when it cannot be
  // created. The caller owns the object.
  static std::shared_ptr<AutomationObject> dispatch(std::string_view name);
  // A context for an Office application (fails off Windows like dispatch).
  static ComApplicationContext context(std::string_view name, bool visible = false, bool display_alerts = false,
                                       bool screen_updating = false);
  // Discards the cached early-binding type information; late binding from then on.
  static void _clear_all_cache();
  // Whether requests bind late for the rest of the process.
  static bool late_binding_only();
};

}  // namespace velto
