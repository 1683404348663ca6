#pragma once
// The one GUI application object of the process. cls_init() creates it on the thread that becomes
// the GUI thread (before any window or dialog) and installs the wx dialogs as the process's Dialogs;
// main_loop() runs the event loop until the last top-level window is destroyed.

class wxApp;

namespace velto::gui {

class WXApp {
 public:
  // Creates the application object once per process; later calls do nothing. RuntimeError when the
  // GUI toolkit cannot start (no display).
  static void cls_init();
  // Runs the event loop of the application object; answers its exit code.
  static int main_loop();
  // The application object, or null before cls_init().
  static wxApp* app();
};

}  // namespace velto::gui
