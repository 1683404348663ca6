#pragma once
// The undo and redo history of a module window: whole copies of the workspace (the model-source block
// and the cards' values, no settings) taken before each structural change.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "application/task/task_panels.h"
#include "core/fs/yaml_node.h"

namespace velto::gui {

struct Snapshot {
  yaml::Node source = yaml::Node::mapping();
  TaskPanels panels;
};

class MixinUndoRedo {
 public:
  static constexpr std::size_t MAX_UNDO_DEPTH = 30;

  // `take` reads the current workspace; `restore` shows a stored one. Either may throw: a failed take
  // gives no snapshot, a failed restore leaves what it did.
  MixinUndoRedo(std::function<Snapshot()> take, std::function<void(const Snapshot&)> restore);

  void push_undo();
  void undo();
  void redo();
  bool can_undo() const { return !undo_stack_.empty(); }
  bool can_redo() const { return !redo_stack_.empty(); }
  void clear_undo_redo();

  std::size_t undo_depth() const { return undo_stack_.size(); }
  std::size_t redo_depth() const { return redo_stack_.size(); }

 private:
  std::optional<Snapshot> take_snapshot() const;
  void restore_snapshot(const Snapshot& snapshot) const;

  std::function<Snapshot()> take_;
  std::function<void(const Snapshot&)> restore_;
  // Oldest first.
  std::deque<Snapshot> undo_stack_;
  std::deque<Snapshot> redo_stack_;
};

}  // namespace velto::gui
