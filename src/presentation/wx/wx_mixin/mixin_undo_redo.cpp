/*
 * Keeps two stacks of whole-workspace snapshots and moves between them through the take and
 * restore callbacks. push_undo must be called before a change, because it stores the state as it
 * is at that moment. Exceptions from either callback are logged and go no further.
 */
#include "presentation/wx/wx_mixin/mixin_undo_redo.h"

#include <exception>
#include <utility>

#include "core/error/error_text.h"
#include "core/log/log.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& mixin_undo_redo_logger() {
  static const auto instance = log::get("velto.presentation.wx.mixin_undo_redo");
  return instance;
}

}  // namespace

MixinUndoRedo::MixinUndoRedo(std::function<Snapshot()> take, std::function<void(const Snapshot&)> restore)
    : take_(std::move(take)), restore_(std::move(restore)) {}

std::optional<Snapshot> MixinUndoRedo::take_snapshot() const {
  try {
    return take_();
  } catch (...) {
    VLOG_ERROR(mixin_undo_redo_logger(), "Ошибка при создании снэпшота для undo\n{}", format_traceback(std::current_exception()));
    return std::nullopt;
  }
}

void MixinUndoRedo::restore_snapshot(const Snapshot& snapshot) const {
  try {
    restore_(snapshot);
  } catch (...) {
    VLOG_ERROR(mixin_undo_redo_logger(), "Ошибка при восстановлении снэпшота undo/redo\n{}",
               format_traceback(std::current_exception()));
  }
}

void MixinUndoRedo::push_undo() {
  std::optional<Snapshot> snapshot = take_snapshot();
  // A failed take leaves both stacks as they were, including the redo entries.
  if (!snapshot) return;
  undo_stack_.push_back(std::move(*snapshot));
  // The 31st push drops the oldest entry. Undo and redo only move entries across, so the two
  // stacks together never exceed 30 and redo needs no check of its own.
  if (undo_stack_.size() > MAX_UNDO_DEPTH) undo_stack_.pop_front();
  redo_stack_.clear();
}

void MixinUndoRedo::undo() {
  if (undo_stack_.empty()) return;
  // The current state is taken before the restore overwrites it. With depths of undo 2 and redo 0,
  // this gives 1 and 1, and a redo returns to 2 and 0.
  if (std::optional<Snapshot> current = take_snapshot()) redo_stack_.push_back(std::move(*current));
  Snapshot previous = std::move(undo_stack_.back());
  undo_stack_.pop_back();
  restore_snapshot(previous);
  VLOG_DEBUG(mixin_undo_redo_logger(), "Undo выполнен (undo={}, redo={})", undo_stack_.size(), redo_stack_.size());
}

void MixinUndoRedo::redo() {
  if (redo_stack_.empty()) return;
  if (std::optional<Snapshot> current = take_snapshot()) undo_stack_.push_back(std::move(*current));
  Snapshot next = std::move(redo_stack_.back());
  redo_stack_.pop_back();
  restore_snapshot(next);
  VLOG_DEBUG(mixin_undo_redo_logger(), "Redo выполнен (undo={}, redo={})", undo_stack_.size(), redo_stack_.size());
}

void MixinUndoRedo::clear_undo_redo() {
  undo_stack_.clear();
  redo_stack_.clear();
}

}  // namespace velto::gui
