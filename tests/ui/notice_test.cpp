// Notices: the queue, the three phases with their positions, opacities and sounds, and the tag
// pictures.
#include "ui/notice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/floating_layer_store.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::ListFromText;
using testing::PaintRect;
using testing::SolidPicture;

// Each test gets a 200 x 150 screen and its own store, so every tag drawn over the screen can be
// put back with RestoreAll.
class NoticeTest : public testing::ScreenTest {
 protected:
  void SetUp() override { InitScreen(200, 150); }
  FloatingLayerStore store_;
};

// Kind 1: from (0, 0) to (20, 10) in 2 frames, 3 frames there, to (20, -10) in 2 frames.
constexpr const char* kTwoKinds =
    "noticeNumber 2\nbufferMax 2\nsizeX 20\nsizeY 10\n"
    "startX1 0\nstartY1 0\nwaitX1 20\nwaitY1 10\nendX1 20\nendY1 -10\n"
    "startTime1 2\nwaitTime1 3\nendTime1 2\nstartPercent1 0\nwaitPercent1 100\nendPercent1 50\n"
    "startSound1 3\nwaitSound1 4\nEndSound1 5\n"
    "startX2 100\n";

// Kind 2 sets only startX2 100, yet every other field matches kind 1: waitX 20, waitTime 3,
// startSound 3 and endSound 5, the last read from the key spelled EndSound1.
TEST_F(NoticeTest, KindsTakeThePreviousKindsValues) {
  auto list = ListFromText(kTwoKinds);
  CNotice notice(&store_, list.get());
  ASSERT_EQ(notice.GetKindCount(), 2);
  const CNotice::Kind& second = notice.GetKind(1);
  EXPECT_EQ(second.startX, 100);
  EXPECT_EQ(second.waitX, 20);
  EXPECT_EQ(second.waitTime, 3);
  EXPECT_EQ(second.startSound, 3);
  EXPECT_EQ(second.endSound, 5);
  // Defaults of the first kind: the wait and end positions follow the start.
  auto plain = ListFromText("startX1 7\nstartTime1 12\n");
  CNotice defaults(&store_, plain.get());
  EXPECT_EQ(defaults.GetKind(0).waitX, 7);
  EXPECT_EQ(defaults.GetKind(0).endX, 7);
  EXPECT_EQ(defaults.GetKind(0).endTime, 12);
  EXPECT_EQ(defaults.GetKind(0).endPercent, 100);
}

// Calc returns the sound to play this frame, 0 for none. The start phase runs 2 frames from (0, 0)
// at 0 % to (20, 10) at 100 %, so frame 1 sits halfway at (10, 5) and 50 %. The end phase's second
// frame is halfway to (20, -10) and from 100 % to 50 %, giving y 0 and 75 %.
TEST_F(NoticeTest, PhasesMoveFadeAndSound) {
  auto list = ListFromText(kTwoKinds);
  CNotice notice(&store_, list.get());
  notice.Push(0);
  struct Frame {
    int sound, x, y, percent, phase;
  } frames[] = {
      {3, 0, 0, 0, CNotice::kStart},     // start sound on the first frame
      {0, 10, 5, 50, CNotice::kStart},   // halfway
      {4, 20, 10, 100, CNotice::kWait},  // wait sound as the start phase ends
      {0, 20, 10, 100, CNotice::kWait}, {0, 20, 10, 100, CNotice::kWait}, {5, 20, 10, 100, CNotice::kEnd},  // end sound
      {0, 20, 0, 75, CNotice::kEnd},
  };
  for (const Frame& f : frames) {
    EXPECT_EQ(notice.Calc(true), f.sound);
    EXPECT_EQ(notice.GetLastX(), f.x);
    EXPECT_EQ(notice.GetLastY(), f.y);
    EXPECT_EQ(notice.GetLastPercent(), f.percent);
    EXPECT_EQ(notice.GetPhase(), f.phase);
  }
  // The eighth call comes after 2 + 3 + 2 frames, so the notice hides; with an empty queue, later
  // calls stay silent.
  EXPECT_EQ(notice.Calc(true), 0);
  EXPECT_EQ(notice.GetRunningKind(), -1) << "hidden after the end phase";
  EXPECT_EQ(notice.Calc(true), 0);
}

// The queue length counts the running notice, so after Push(1) it is already at bufferMax 2.
TEST_F(NoticeTest, QueueWaitsThenDropsTheOldestWhenFull) {
  auto list = ListFromText(kTwoKinds);  // bufferMax 2
  CNotice notice(&store_, list.get());
  notice.Push(0);
  notice.Calc(false);
  notice.Calc(false);
  notice.Push(1);
  EXPECT_EQ(notice.GetRunningKind(), 0) << "the second waits";
  EXPECT_EQ(notice.GetQueueLength(), 2);
  // A full queue drops its oldest entry, which is the running kind 0. Kind 1 then starts at once
  // from frame 0 of its start phase, and its start sound 3 comes from kind 1.
  notice.Push(1);  // the third drops the first at once
  EXPECT_EQ(notice.GetQueueLength(), 2);
  EXPECT_EQ(notice.GetRunningKind(), 1);
  EXPECT_EQ(notice.GetPhase(), CNotice::kStart);
  EXPECT_EQ(notice.GetPhaseFrame(), 0);
  EXPECT_EQ(notice.Calc(false), 3) << "the next one starts with its start sound";
  // Kinds outside the list are ignored.
  notice.Push(2);
  notice.Push(-1);
  EXPECT_EQ(notice.GetQueueLength(), 2);
  notice.Clear();
  EXPECT_EQ(notice.GetRunningKind(), -1);
}

TEST_F(NoticeTest, NextInQueueStartsAfterTheEndPhase) {
  auto list = ListFromText(kTwoKinds);
  CNotice notice(&store_, list.get());
  notice.Push(0);
  notice.Push(1);
  // Kind 0 takes 2 + 3 + 2 = 7 frames. The next Calc starts kind 1, returning its start sound and
  // placing it at startX2 100.
  for (int i = 0; i < 7; ++i) notice.Calc(false);
  EXPECT_EQ(notice.GetRunningKind(), 0);
  EXPECT_EQ(notice.Calc(false), 3);
  EXPECT_EQ(notice.GetRunningKind(), 1);
  EXPECT_EQ(notice.GetLastX(), 100);
}

// Times of 0 or less become 1 frame, noticeNumber 0 still leaves one kind, bufferMax 0 becomes 1,
// and blockX 0 with blockY -1 still puts kind 0 on page 0.
TEST_F(NoticeTest, ZeroPhasesAndBlocksAreMended) {
  auto list =
      ListFromText("startTime1 0\nwaitTime1 -4\nendTime1 0\nblockX 0\nblockY -1\nbufferMax 0\nnoticeNumber 0\n");
  CNotice notice(&store_, list.get());
  EXPECT_EQ(notice.GetKindCount(), 1);
  EXPECT_EQ(notice.GetKind(0).startTime, 1);
  EXPECT_EQ(notice.GetKind(0).waitTime, 1);
  EXPECT_EQ(notice.GetBufferMax(), 1);
  int page = -1, column = -1, row = -1;
  notice.TagPlace(0, &page, &column, &row);
  EXPECT_EQ(page, 0);
  notice.Push(0);
  // With the times mended, five frames carry the notice past its end.
  for (int i = 0; i < 5; ++i) notice.Calc(true);
  EXPECT_EQ(notice.GetRunningKind(), -1);
}

// Here 2 columns by 2 rows give 4 tags per page. Kind 6, for example, is on page 6 / 4 = 1, and 6
// % 4 = 2 puts it in column 0 of row 1.
TEST_F(NoticeTest, TagsArePickedFromPagesColumnsAndRows) {
  auto list = ListFromText("noticeNumber 7\nblockX 2\nblockY 2\n");
  CNotice notice(&store_, list.get());
  struct Case {
    int kind, page, column, row;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 0, 1, 1}, {4, 1, 0, 0}, {6, 1, 0, 1}};
  for (const Case& c : cases) {
    int page = -1, column = -1, row = -1;
    notice.TagPlace(c.kind, &page, &column, &row);
    EXPECT_EQ(page, c.page) << c.kind;
    EXPECT_EQ(column, c.column) << c.kind;
    EXPECT_EQ(row, c.row) << c.kind;
  }
}

// The 20 x 6 page holds two 10 x 6 tags side by side, and only the right one is light. Push(1)
// shows kind 2, which takes kind 1's start (30, 40). So (30, 40) and (39, 45) are the tag's
// opposite corners.
TEST_F(NoticeTest, TagIsDrawnAndItsBackgroundComesBack) {
  auto list = ListFromText(
      "sizeX 10\nsizeY 6\nblockX 2\nstartX1 30\nstartY1 40\nwaitTime1 5\nstartTime1 5\n"
      "noticeNumber 2\n");
  CNotice notice(&store_, list.get());
  auto page = SolidPicture(20, 6, 0x202020);
  PaintRect(*page, 10, 0, 10, 6, 0xE0E0E0);
  notice.SetPages({page.get()});
  FillScreenWithNoise(4);
  auto original = ScreenCopy();
  notice.Push(1);
  notice.Calc(true);
  EXPECT_EQ(Pixel(30, 40), 0xE0E0E0u) << "kind 2's tag is the second column";
  EXPECT_EQ(Pixel(39, 45), 0xE0E0E0u);
  store_.RestoreAll();
  EXPECT_EQ(ScreenCopy(), original);
}

}  // namespace
}  // namespace qvx
