// Running the window's task: the checks before a run, the worker and progress threads, the progress
// panel, the stop and the outcome dialogs.

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/generic/msgdlgg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "application/services/calculation_service.h"
#include "application/services/notification_service.h"
#include "application/task/keys_task_panel.h"
#include "application/task/task_all.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/process_info.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/dialogs/frame_license_dialog.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/tool_bar_id.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// The function-local static looks the logger up once, on first use, and later calls return the
// same shared pointer.
const std::shared_ptr<spdlog::logger>& frame_run_control_logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_run_control");
  return instance;
}

// Pause between two polls of ProcessInfo by progress_bar_run. It also bounds how late that thread
// notices a stop or the end of a run: up to half a second, plus the time its posted calls wait in
// the event queue.
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(500);
// From this many cards opening a task and the checks before a run show their progress.
constexpr std::size_t CARDS_WITH_PROGRESS = 50;
// do_kill spends this limit on the worker and the next one on the progress thread, one after the
// other, so it can block its caller for about 7 seconds in total. Its two warnings spell out 5 and
// 2 seconds as text and have to be changed together with these values.
constexpr double WORKER_STOP_WAIT_S = 5.0;
constexpr double PROGRESS_STOP_WAIT_S = 2.0;

// A null pointer counts as not running, so callers can pass a thread that was never started or was
// already reset.
bool alive(const std::shared_ptr<StoppableThread>& thread) { return thread && thread->is_alive(); }

// What the window shows once the progress panel hides after a run.
std::function<void()> completion_of(const std::optional<CalculationResult>& result) {
  // A run that threw has no result and gets an action that does nothing. It is still a non-empty
  // function, unlike the nullptr that marks "no completion stored".
  if (!result) return [] {};
  // The result is copied into the closure, because the action runs later on the GUI thread, when
  // the worker's local result no longer exists.
  return [result = *result] {
    if (!result.success) {
      // A failed run asks first and shows the traceback only on yes; the error draft is created
      // only when show_error_dialog then returns true.
      if (!Dialogs::dialog_yes_no("Ошибка", result.message + "\n\n Открыть подробную информацию?")) return;
      if (show_error_dialog(std::nullopt, result.traceback_text))
        NotificationService::create_error_draft(result.traceback_text);
      return;
    }
    Dialogs::dialog_calc_finished(result.message, result.results_dir, result.calc_messages_by_category,
                                  result.stopped);
  };
}

}  // namespace

// Builds the panel hidden, as the last step before it joins sizer_panel: a hidden item takes no
// room in a sizer until prepare_progress_panel or show_card_progress shows it. root_panel and
// sizer_panel must exist before the call. The gauge runs to 100, so the other methods pass it
// plain percentages.
void CommonAppFrame::add_progress_bar() {
  progress_panel = new wxPanel(root_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "progress_panel");
  progress_panel->SetBackgroundColour(UIHelper::get_color("PANEL_PROGRESS"));
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  gauge = new wxGauge(progress_panel, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL, wxDefaultValidator,
                      "gauge");
  gauge->SetBackgroundColour(UIHelper::get_color("PROGRESS_BACKGROUND"));
  row->Add(gauge, 1, wxEXPAND | wxALL, 4);
  auto* cancel = new ThemedButton(progress_panel, wxID_ANY, to_wx("Отмена"), wxDefaultPosition, wxSize(80, -1));
  cancel_button_ = cancel;
  cancel->SetName("cancel_button");
  cancel->SetBackgroundColour(UIHelper::get_color("BUTTON_DANGER"));
  cancel->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { do_kill_asking(); });
  row->Add(cancel, 0, wxALL, 4);
  column->Add(row, 0, wxEXPAND);
  progress_label = new wxStaticText(progress_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                    "progress_label");
  progress_label->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  column->Add(progress_label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  progress_panel->SetSizer(column);
  progress_panel->Hide();
  sizer_panel->Add(progress_panel, 0, wxEXPAND | wxALL, 2);
}

// Showing or hiding the progress panel moves its neighbours, so the layout is done between Freeze
// and Thaw to keep the intermediate positions off the screen. Windows with repaints_after_relayout
// set also get their children repainted afterwards.
void CommonAppFrame::relayout_frozen() {
  Freeze();
  Layout();
  Thaw();
  if (repaints_after_relayout) UIHelper::refresh_all_children(root_panel);
}

void CommonAppFrame::show_card_progress(const std::string& what, std::size_t done, std::size_t total) {
  if (total < CARDS_WITH_PROGRESS) return;
  // Limits the updates to roughly one per percent. With 250 cards the step is 2, so done = 1 is
  // skipped and done = 2 is drawn; with 50 to 199 cards the step is 1. The last card is let
  // through even when it is no multiple of the step, since it has to hide the panel.
  const std::size_t step = std::max<std::size_t>(total / 100, 1);
  if (done % step != 0 && done != total) return;
  gauge->SetValue(static_cast<int>(done * 100 / total));
  progress_label->SetLabel(to_wx(what + ": " + std::to_string(done) + " из " + std::to_string(total)));
  // The panel is shown by the call with done == 0 and hidden by the one with done == total, so a
  // caller must make both. The early return for small totals also keeps a total of 0 away from the
  // division above.
  if (done == 0) {
    progress_panel->Show();
    relayout_frozen();
  }
  // The cards are processed in one go on the GUI thread, with no return to the event loop in
  // between, so the panel is repainted at once here instead of waiting for a paint event.
  progress_panel->Update();
  if (done == total) {
    progress_panel->Hide();
    // Opening a task lays the window out once after its cards.
    if (workspace_->manager_tasks()->holds_layouts())
      workspace_->layout_window();
    else
      relayout_frozen();
  }
}

// Returns the names of the cards that failed, one per line with a leading dash, or an empty string
// when the run may go on. The loop does not stop at the first failure, so the user sees the whole
// list in one dialog.
std::string CommonAppFrame::invalid_cards() {
  ManagerPanels& manager = *workspace_->manager_tasks();
  const std::size_t total = manager.tasks.size();
  const std::string what = "Проверка панелей задания";
  show_card_progress(what, 0, total);
  std::string failed;
  {
    // Each check builds its card's widgets: the workspace is laid out once after them all.
    const ManagerPanels::LayoutBatch batch(manager);
    const auto disable_key = enum_name(KeysTaskPanel::DISABLE_PANEL);
    for (std::size_t i = 0; i < total; ++i) {
      PanelTask& card = *manager.tasks[i];
      // A card counts as switched off only when the key is present and holds a boolean true. A
      // missing key or a value of another type leaves the card on, and it is validated.
      const yaml::Node* disabled = card.value.find(disable_key);
      const bool off = disabled != nullptr && disabled->is_bool() && disabled->as_bool();
      if (!off && !card.validate_all_fields()) failed += "\n— " + card.display_name();
      // The step for the last card is held back until the batch has gone out of scope. At done ==
      // total show_card_progress asks holds_layouts() how to lay the window out, and it should not
      // find this batch still open.
      if (i + 1 < total) show_card_progress(what, i + 1, total);
    }
  }
  show_card_progress(what, total, total);
  return failed;
}

// The mutex is needed because the worker thread stores the action while the GUI thread clears or
// takes it.
void CommonAppFrame::set_completion(std::function<void()> action) {
  const std::lock_guard lock(completion_mutex_);
  on_hide_callback_ = std::move(action);
}

// Takes the action out and leaves nullptr in one locked step, so a second hide_progress_panel
// finds nothing and the outcome dialog opens once. The caller runs the action after the lock is
// released.
std::function<void()> CommonAppFrame::take_completion() {
  const std::lock_guard lock(completion_mutex_);
  return std::exchange(on_hide_callback_, nullptr);
}

void CommonAppFrame::do_run_calculate_in_threads() {
  // One run per process: another window's run refuses this one too.
  if (work_run_module || alive(threading_root) || CalculationService::is_running()) {
    Dialogs::dialog_ok("Внимание!", "Выполнение уже запущено");
    return;
  }
  // Reached only when the worker is no longer alive: the pointers of the last run stay set after a
  // normal end and are dropped here.
  if (threading_root || threading_progress) {
    VLOG_WARN(frame_run_control_logger(), "Обнаружены старые потоки при новом запуске, сбрасываем состояние");
    threading_root.reset();
    threading_progress.reset();
  }
  // An action left from an earlier run would otherwise be shown as the outcome of this one.
  set_completion(nullptr);
  if (progress_panel->IsShown()) {
    progress_panel->Hide();
    relayout_frozen();
  }
  ProcessInfo::set_status(StatusProcess::START_MAIN);

  const std::string failed = invalid_cards();
  if (!failed.empty()) {
    Dialogs::dialog_ok("Не заполнены обязательные поля", "Заполните выделенные красным поля в панелях:" + failed);
    return;
  }

  TaskAll task = _get_all_task();
  if (!CalculationService::validate_task(mark, task)) return;

  // Before either thread starts: the progress thread must not take the last run's end, or its count, for
  // this run's.
  ProcessInfo::reset(0, 1, 0, StatusProcess::START_MAIN);
  // The task is moved into the closure, so the worker computes on its own snapshot and never reads
  // the cards. It touches the window's widgets only through CallAfter, which queues the start and
  // end updates to the GUI thread in the order they were posted.
  threading_root = run_threading(
      [this, task = std::move(task)] {
        CallAfter([this] { update_ui_for_run_calc(); });
        std::optional<CalculationResult> result;
        try {
          result = CalculationService::execute(mark, task);
        } catch (...) {
          // The action is stored before the end update is posted. That update sets END_MAIN, on
          // which the progress thread posts hide_progress_panel, and by then the action must be
          // there to be taken. The successful path below keeps the same order.
          set_completion(completion_of(std::nullopt));
          CallAfter([this] { update_ui_for_end_run_calc(); });
          // Rethrown so that the thread's own handling still sees the error; the window has
          // already been told that the run ended.
          throw;
        }
        set_completion(completion_of(result));
        CallAfter([this] { update_ui_for_end_run_calc(); });
      },
      ThreadOptions{"MainWorkerThread", false});
  threading_progress = run_threading([this] { progress_bar_run(); }, ThreadOptions{"ProgressBarThread", false});
}

// Both the toolbar and the menu button are optional, so a window without them passes through
// unchanged.
void CommonAppFrame::set_run_controls_enabled(bool enabled) {
  if (toolbar != nullptr) {
    toolbar->EnableTool(enum_value(ToolBarID::MAIN_MENU).id, enabled);
    toolbar->EnableTool(enum_value(ToolBarID::RUN).id, enabled);
  }
  if (const auto found = menu_buttons.find("Переход"); found != menu_buttons.end() && found->second != nullptr) {
    found->second->Enable(enabled);
    found->second->Refresh();
  }
}

// Runs on the GUI thread shortly after the worker starts. Until then do_run_calculate_in_threads
// relies on alive(threading_root) to refuse a second run; afterwards work_run_module also holds
// back autosave_tick.
void CommonAppFrame::update_ui_for_run_calc() {
  set_run_controls_enabled(false);
  ProcessInfo::set_status(StatusProcess::START_MAIN);
  work_run_module = true;
}

// Closing the open question with "no" makes ask_stop_question return false, so do_kill_asking
// leaves without a stop. Setting END_MAIN is what lets progress_bar_run finish.
void CommonAppFrame::update_ui_for_end_run_calc() {
  // A stop asked for now would reach nothing.
  if (stop_question_ != nullptr && stop_question_->IsModal()) stop_question_->EndModal(wxID_NO);
  set_run_controls_enabled(true);
  ProcessInfo::set_status(StatusProcess::END_MAIN);
  work_run_module = false;
}

void CommonAppFrame::do_kill_asking() {
  if (!ask_stop_question()) return;
  if (!alive(threading_root)) return;  // the run ended while the question was open
  request_stop();
}

// A dialog of the window's own, so that the end of the run can close it.
bool CommonAppFrame::ask_stop_question() {
  wxGenericMessageDialog question(this, to_wx(QUESTION_STOP), to_wx("Внимание!"),
                                  wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
  // ShowModal runs its own event loop, so calls posted by the worker are still handled while the
  // question is open. The pointer lets update_ui_for_end_run_calc reach the dialog, and it is
  // cleared before the local object is destroyed.
  stop_question_ = &question;
  const int answer = question.ShowModal();
  stop_question_ = nullptr;
  return answer == wxID_YES;
}

// The worker sees the stop between its steps; its end hides the panel and shows the outcome.
void CommonAppFrame::request_stop() {
  VLOG_WARN(frame_run_control_logger(), "Остановка потока: {}", threading_root->name());
  threading_root->stop();
  // While this is set, update_progress_ui returns at once, so later polls cannot overwrite the
  // stopping label. prepare_progress_panel clears it and enables the button again for the next
  // run.
  stopping_ = true;
  if (cancel_button_ != nullptr) cancel_button_->Disable();
  gauge->Pulse();
  progress_label->SetLabel(to_wx(LABEL_STOPPING));
}

// Stops without asking and blocks while it waits, unlike request_stop. Both threads are signalled
// before the first wait, so the progress thread is already winding down while the worker is waited
// for.
void CommonAppFrame::do_kill() {
  if (!threading_root) {
    VLOG_WARN(frame_run_control_logger(), "Попытка остановить поток, но поток не запущен");
    return;
  }
  VLOG_WARN(frame_run_control_logger(), "Остановка потока: {}", threading_root->name());
  threading_root->stop();
  if (threading_progress) {
    threading_progress->stop();
    ProcessInfo::set_status(StatusProcess::END_MAIN);
  }
  if (threading_root->is_alive() && !threading_root->wait_for_completion(WORKER_STOP_WAIT_S))
    VLOG_WARN(frame_run_control_logger(), "Поток {} не завершился за 5 секунд", threading_root->name());
  if (alive(threading_progress) && !threading_progress->wait_for_completion(PROGRESS_STOP_WAIT_S))
    VLOG_WARN(frame_run_control_logger(), "Поток прогресс-бара не завершился за 2 секунды");
  // A thread that outlived its wait keeps its pointer, so check_active_threads goes on reporting
  // it and a new run is refused while the worker lives.
  if (!alive(threading_root)) threading_root.reset();
  if (!alive(threading_progress)) threading_progress.reset();
}

bool CommonAppFrame::check_active_threads() const { return alive(threading_root) || alive(threading_progress); }

// Returns true at once when nothing runs, and false as soon as the time is up. It does not ask the
// threads to stop.
bool CommonAppFrame::wait_for_all_threads(double timeout_s) {
  std::vector<std::shared_ptr<StoppableThread>> live;
  for (const auto& thread : {threading_root, threading_progress})
    if (alive(thread)) live.push_back(thread);
  if (live.empty()) return true;
  VLOG_INFO(frame_run_control_logger(), "Ожидание завершения {} потоков...", live.size());
  // One deadline is shared by both threads. With a timeout of 10 s, a worker that takes 7 s leaves
  // the progress thread 3 s, not another 10.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  for (const auto& thread : live) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    if (!thread->wait_for_completion(left)) {
      VLOG_WARN(frame_run_control_logger(), "Поток {} не завершился в течение таймаута", thread->name());
      return false;
    }
  }
  VLOG_INFO(frame_run_control_logger(), "Все потоки успешно завершены");
  return true;
}

// Body of the progress thread: it polls ProcessInfo and posts what it finds, while the widgets are
// changed on the GUI thread. Each of its exits posts hide_progress_panel, which also starts the
// completion action.
void CommonAppFrame::progress_bar_run() {
  // A very short run can be over before this thread gets going. The panel is then not shown, but
  // the hide is still needed to bring up the outcome.
  if (ProcessInfo::status() == StatusProcess::END_MAIN) {
    CallAfter([this] { hide_progress_panel(); });
    return;
  }
  CallAfter([this] { prepare_progress_panel(); });
  while (true) {
    if (StoppableThread::check_stopped()) {
      VLOG_INFO(frame_run_control_logger(), "Прогресс-бар: получен сигнал остановки");
      CallAfter([this] { hide_progress_panel(); });
      return;
    }
    std::this_thread::sleep_for(PROGRESS_PERIOD);
    const StatusProcess status = ProcessInfo::status();
    // An empty text with -1 means that no count is known; update_progress_ui ignores such a pair.
    std::pair<std::string, int> info{std::string(), -1};
    // Past the models too: a short run may end its models between two polls, and its count stays known.
    if (status != StatusProcess::START_MAIN && ProcessInfo::state().count_processes > 0) info = ProcessInfo::get_info();
    CallAfter([this, status, info] { update_progress_ui(status, info.first, info.second); });
    if (status == StatusProcess::END_MAIN) {
      CallAfter([this] { hide_progress_panel(); });
      return;
    }
  }
}

// Forgets what the last run displayed. Otherwise the first update of a new run could match the
// remembered status or count and be dropped as a repeat.
void CommonAppFrame::prepare_progress_panel() {
  gauge->SetValue(0);
  stopping_ = false;
  if (cancel_button_ != nullptr) cancel_button_->Enable();
  last_label_.clear();
  last_value_ = -1;
  last_status_.reset();
  progress_panel->Show();
  relayout_frozen();
}

void CommonAppFrame::update_progress_ui(StatusProcess status, const std::string& info, int percent) {
  if (stopping_) return;
  // Outside the multiprocess stage the count is remembered without being drawn, because the gauge
  // is pulsing or full then.
  if (status != StatusProcess::START_MULTIPROCESS && percent >= 0 && !info.empty()) {
    last_value_ = percent;
    last_label_ = info;
  }
  switch (status) {
    case StatusProcess::START_MULTIPROCESS:
      // Polls that bring no count or repeat the last one are skipped, so the gauge and label are
      // not redrawn twice a second for nothing.
      if (percent < 0 || info.empty() || (percent == last_value_ && info == last_label_)) return;
      gauge->SetValue(percent);
      progress_label->SetLabel(to_wx(info));
      last_value_ = percent;
      last_label_ = info;
      break;
    case StatusProcess::START_MAIN:
    case StatusProcess::END_MULTIPROCESS:
      // These stages have no percentage, so the gauge pulses once on entry and further polls of
      // the same status return here.
      if (last_status_ == status) return;
      gauge->Pulse();
      progress_label->SetLabel(to_wx(std::string(status_process_text(status))));
      break;
    case StatusProcess::END_MAIN:
      gauge->SetValue(100);
      progress_label->SetLabel(to_wx(std::string(status_process_text(status))));
      break;
  }
  last_status_ = status;
}

void CommonAppFrame::hide_progress_panel() {
  progress_panel->Hide();
  relayout_frozen();
  // The action may open a modal dialog, so it is posted as a separate event and starts after this
  // handler has returned and the panel is gone. After a stop with no stored action, nothing
  // follows.
  if (std::function<void()> action = take_completion()) {
    CallAfter([action = std::move(action)] { action(); });
    Refresh();
  }
}

}  // namespace velto::gui
