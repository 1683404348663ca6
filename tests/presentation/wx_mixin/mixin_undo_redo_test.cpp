/*
 * Checks an undo/redo history that knows its workspace only through two callbacks, one taking a
 * snapshot and one restoring it. Undo and redo snapshot the current state for the opposite side
 * and then restore the nearest one from their own.
 */
#include "presentation/wx/wx_mixin/mixin_undo_redo.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/log_capture.h"

namespace velto::gui {
namespace {

// A workspace reduced to one number kept in the source mapping; `fail_take`/`fail_restore` make the
// next reads or writes throw.
struct FakeWorkspace {
  int state = 0;
  int restores = 0;
  bool fail_take = false;
  bool fail_restore = false;

  // Both callbacks hold `this`, so a FakeWorkspace must stay where it was built and not be copied
  // or moved.
  MixinUndoRedo history{[this] {
                          if (fail_take) throw std::runtime_error("нет полей");
                          Snapshot snapshot;
                          snapshot.source["state"] = state;
                          return snapshot;
                        },
                        [this](const Snapshot& snapshot) {
                          // Counted before the possible throw, so failed restores count too.
                          ++restores;
                          if (fail_restore) throw std::runtime_error("не построить");
                          state = static_cast<int>(snapshot.source.at("state").as_int());
                        }};

  void change(int next) {
    // The push must come first: it saves the state being left, and after the assignment it would
    // save the new one.
    history.push_undo();
    state = next;
  }
};

TEST(MixinUndoRedoTest, UndoAndRedoWalkBackAndForthThroughChanges) {
  FakeWorkspace ws;
  EXPECT_FALSE(ws.history.can_undo());
  EXPECT_FALSE(ws.history.can_redo());
  ws.change(1);
  ws.change(2);
  ws.change(3);
  ws.history.undo();
  EXPECT_EQ(ws.state, 2);
  ws.history.undo();
  EXPECT_EQ(ws.state, 1);
  EXPECT_TRUE(ws.history.can_redo());
  ws.history.redo();
  EXPECT_EQ(ws.state, 2);
  ws.history.redo();
  EXPECT_EQ(ws.state, 3);
  EXPECT_FALSE(ws.history.can_redo());
  // Redo returned every state to the undo side.
  EXPECT_EQ(ws.history.undo_depth(), 3u);
  ws.history.redo();
  EXPECT_EQ(ws.state, 3);
}

TEST(MixinUndoRedoTest, ANewChangeAfterUndoDropsTheRedoSide) {
  FakeWorkspace ws;
  ws.change(1);
  ws.change(2);
  ws.history.undo();
  ws.change(7);
  EXPECT_FALSE(ws.history.can_redo());
  // The undo side holds 0 and 1 here, so the step back from 7 lands on 1; the undone 2 is gone.
  ws.history.undo();
  EXPECT_EQ(ws.state, 1);
}

TEST(MixinUndoRedoTest, TheOldestStepFallsOffPastThirty) {
  FakeWorkspace ws;
  // The 31 changes push the states 0 to 30, one more than fits, so 0 is dropped. The surplus undo
  // and redo calls below do nothing.
  for (int i = 1; i <= 31; ++i) ws.change(i);
  EXPECT_EQ(ws.history.undo_depth(), MixinUndoRedo::MAX_UNDO_DEPTH);
  for (int i = 0; i < 40; ++i) ws.history.undo();
  // The empty start (0) is out of reach: the first change is as far back as it goes.
  EXPECT_EQ(ws.state, 1);
  EXPECT_FALSE(ws.history.can_undo());
  for (int i = 0; i < 40; ++i) ws.history.redo();
  EXPECT_EQ(ws.state, 31);
  EXPECT_EQ(ws.history.undo_depth(), MixinUndoRedo::MAX_UNDO_DEPTH);
}

TEST(MixinUndoRedoTest, AFailedReadRecordsNothingAndAFailedRestoreIsLogged) {
  test::LogCapture log;
  FakeWorkspace ws;
  ws.change(1);
  ws.fail_take = true;
  // The change itself goes through, but its starting state 1 is not saved; the undo side still
  // holds only 0, which is where the next undo lands.
  ws.change(2);
  EXPECT_EQ(ws.history.undo_depth(), 1u);
  EXPECT_TRUE(log.contains("Ошибка при создании снэпшота для undo"));

  // Undo still goes back; only the current state cannot be kept for redo.
  ws.history.undo();
  EXPECT_EQ(ws.state, 0);
  EXPECT_FALSE(ws.history.can_redo());

  ws.fail_take = false;
  ws.change(5);
  ws.fail_restore = true;
  // The restore throws before assigning, so the state stays 5, yet the snapshot of 5 has already
  // gone to the redo side.
  ws.history.undo();
  EXPECT_EQ(ws.state, 5);
  EXPECT_TRUE(log.contains("Ошибка при восстановлении снэпшота undo/redo"));
  EXPECT_TRUE(ws.history.can_redo());
}

TEST(MixinUndoRedoTest, ClearEmptiesBothSides) {
  FakeWorkspace ws;
  ws.change(1);
  ws.change(2);
  ws.history.undo();
  ws.history.clear_undo_redo();
  EXPECT_FALSE(ws.history.can_undo());
  EXPECT_FALSE(ws.history.can_redo());
  // An unchanged count shows that the restore callback is not even called when both sides are
  // empty.
  const int restores = ws.restores;
  ws.history.undo();
  ws.history.redo();
  EXPECT_EQ(ws.restores, restores);
}

}  // namespace
}  // namespace velto::gui
