// The message mode's decisions frame by frame: printing at the reader's speed, clicks, the automatic
// modes, skipping read and unread text, hiding the window, the backlog and menu requests, waits,
// read marks and the backlog copy. The game's services are a recording fake.
#include "modes/print_message.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modes/mode_registry.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "shell/game.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

class FakeHost : public MessageHost {
 public:
  MessageInput input;
  int resumes = 0;
  bool skip = false, autoMode = false, skipUnread = false;
  int speed = 2;
  int voiceMs = -1;  // >= 0: a voice was started for the next message
  bool voicePlaying = false;
  std::set<int32_t> read;
  std::vector<std::pair<std::string, uint32_t>> backlog;
  int frameMs = 50;
  int forcedAuto = 0;
  bool clicksDisabled = false, skipDisabled = false, menusDisabled = false;
  std::set<int> modes = {mode::kBacklog, mode::kSystemMenu};
  std::vector<std::pair<int, int>> returns;
  std::vector<int> sounds, soundClasses;
  int windowButtonResets = 0;
  int upperPasses = 0;
  std::function<void()> onUpperPass;  // called when the mode draws layer 15
  int shortcut = -1;
  int32_t windowButton = -1;
  bool fullRedraw = true;
  bool cutinFeature = false;

  bool IsCutinFeatureOn() const override { return cutinFeature; }
  MessageInput ReadInput() override { return input; }
  void Resume() override { ++resumes; }
  bool IsSkipOn() const override { return skip; }
  void SetSkip(bool on) override { skip = on; }
  bool IsAutoModeOn() const override { return autoMode; }
  void SetAutoMode(bool on) override { autoMode = on; }
  int GetMessageSpeed() const override { return speed; }
  bool IsSkipUnreadSet() const override { return skipUnread; }
  bool TakeMessageVoice(int* ms) override {
    if (voiceMs < 0) return false;
    *ms = voiceMs;
    voiceMs = -1;
    return true;
  }
  bool IsVoicePlaying() const override { return voicePlaying; }
  void MarkMessageRead(int32_t id) override {
    if (id != -1) read.insert(id);
  }
  bool IsMessageRead(int32_t id) const override { return read.count(id) != 0; }
  void AddBacklogLine(std::string_view text, uint32_t colour) override { backlog.emplace_back(text, colour); }
  int GetFrameSteps() override { return 1; }
  int GetLastFrameMs() const override { return frameMs; }
  int GetForcedAuto() const override { return forcedAuto; }
  bool AreClicksDisabled() const override { return clicksDisabled; }
  bool IsSkipDisabled() const override { return skipDisabled; }
  bool AreMenusDisabled() const override { return menusDisabled; }
  bool HasMode(int id) const override { return modes.count(id) != 0; }
  void SetReturnMode(int target, int returnTo) override { returns.emplace_back(target, returnTo); }
  void PlaySystemSound(int n, int volumeClass) override {
    sounds.push_back(n);
    soundClasses.push_back(volumeClass);
  }
  int HandleShortcuts() override { return shortcut; }
  int32_t PollWindowButtons() override { return windowButton; }
  void ResetWindowButtons() override { ++windowButtonResets; }
  void DrawUpperLayers() override {
    ++upperPasses;
    if (onUpperPass) onUpperPass();
  }
  void RequestFullRedraw() override { fullRedraw = true; }
  bool IsFullRedraw() const override { return fullRedraw; }
};

// Counts cells as one per character, like the real renderer's layout.
class CountingRenderer : public MessageTextRenderer {
 public:
  struct Draw {
    int x, y, start, end;
    uint32_t colour;
    std::string cells;  // the first row's cells, as laid out
  };
  std::vector<Draw> draws;
  int DrawCells(const MarkedLine& line, const MessageTextStyle& style, int x, int y, int start, int end) override {
    draws.push_back({x, y, start, end, style.colour, line.rows.empty() ? std::string() : line.rows[0].cells});
    return line.TotalCells() - end;
  }
};

// A game whose message parts are the test's own.
class PartsGame : public CGame {
 public:
  using CGame::CGame;
  MessageModeParts parts;
  const MessageModeParts* GetMessageModeParts() override { return &parts; }
};

class RecordingPainter : public MessageWindowPainter {
 public:
  struct Rect {
    int x, y, w, h, percent;
  };
  int windows = 0, cursors = 0;
  std::vector<Rect> boxes;
  void DrawWindow(const MessageWindowRequest&) override { ++windows; }
  void PlaceWaitCursor(bool, int, int) override { ++cursors; }
  void DrawBox(int x, int y, int w, int h, int, int, int, int percent) override {
    boxes.push_back({x, y, w, h, percent});
  }
};

std::string Sjis(const std::string& utf8) { return Cp932FromUtf8Literal(utf8); }

constexpr int32_t kId = (1 << 16) | 7;

class PrintMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("init/game.xtx", "frameTime 50\nnoSceneListFlag 1\n");
    folder_.WriteList("spt/namecol.xtx", "ナツメ 255 128 0\n");
  }

  // The mode with a setup list (the keys given are added to the defaults used here).
  void MakeMode(const std::string& setup = "") {
    folder_.WriteList("init/PrintMessage.xtx", "printX 10\nprintY 100\nnextY 30\n" + setup);
    game_ = std::make_unique<CGame>(*platform_, nullptr, 640, 480, 32);
    ASSERT_TRUE(game_->Setup());
    mode_ = std::make_unique<CCommonPrintMessage>(game_.get(), &host_, &renderer_, &painter_, 640, 480);
    mode_->Init();
  }

  // One frame: calculate, then print; the result of the calculation.
  int Frame(MessageInput input = {}) {
    host_.input = input;
    int result = mode_->Calculate();
    mode_->Print();
    host_.fullRedraw = false;
    host_.input = {};
    return result;
  }
  int Frames(int n) {
    int last = -1;
    for (int i = 0; i < n; ++i) last = Frame();
    return last;
  }
  static MessageInput Click() {
    MessageInput input;
    input.leftPressed = input.leftHeld = true;
    return input;
  }
  void Show(const std::string& utf8, int32_t id = kId) {
    mode_->SetMessage(message_kind::kWindow, id, Sjis(utf8));
    host_.fullRedraw = true;
  }

  testing::TestGameFolder folder_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<CGame> game_;
  FakeHost host_;
  CountingRenderer renderer_;
  RecordingPainter painter_;
  std::unique_ptr<CCommonPrintMessage> mode_;
};

TEST_F(PrintMessageTest, TextAppearsAtTheReadersSpeed) {
  MakeMode();
  host_.speed = 0;  // 20 characters a second: one per 50 ms frame
  mode_->Init();
  Show("ナツメ\r\nあいう");
  Frame();
  EXPECT_TRUE(mode_->IsPrinting());
  EXPECT_EQ(mode_->GetPage().GetLine(1).printed, 1);
  Frame();
  EXPECT_EQ(painter_.cursors, 0);
  Frame();
  EXPECT_EQ(mode_->GetPage().GetLine(1).printed, 3);
  EXPECT_FALSE(mode_->IsPrinting());
  EXPECT_EQ(painter_.cursors, 1);
  EXPECT_EQ(host_.resumes, 0);
}

TEST_F(PrintMessageTest, BudgetSpillsIntoTheNextLine) {
  MakeMode();
  host_.speed = 3;  // 120 a second: 6 cells a frame
  mode_->Init();
  Show("ナツメ\r\nあい\r\nうえおか");
  Frame();
  EXPECT_EQ(mode_->GetPage().GetLine(1).printed, 2);
  EXPECT_EQ(mode_->GetPage().GetLine(1).total, 2);
  EXPECT_EQ(mode_->GetPage().GetLine(2).printed, 4);
  EXPECT_FALSE(mode_->IsPrinting());
  // The second line was drawn from cell 0 to 4 at the second line's place.
  ASSERT_GE(renderer_.draws.size(), 2u);
  const auto& second = renderer_.draws.back();
  EXPECT_EQ(second.y, 130);
  EXPECT_EQ(second.start, 0);
  EXPECT_EQ(second.end, 4);
}

TEST_F(PrintMessageTest, NameLineTakesItsListColourAndTextLinesFollow) {
  MakeMode();
  host_.speed = 4;
  mode_->Init();
  Show("ナツメ\r\nこんにちは");
  Frame();
  ASSERT_GE(renderer_.draws.size(), 2u);
  EXPECT_EQ(renderer_.draws[0].colour, 0xFF8000u);  // the name, from spt\namecol.xtx
  EXPECT_EQ(renderer_.draws[0].y, 70);              // nameY defaults to printY - nextY
  EXPECT_EQ(renderer_.draws[1].colour, 0xFFFFFFu);
  EXPECT_EQ(renderer_.draws[1].y, 100);
  // The backlog has both lines, the name in its colour.
  ASSERT_EQ(host_.backlog.size(), 2u);
  EXPECT_EQ(host_.backlog[0].second, 0xFF8000u);
  EXPECT_EQ(host_.backlog[1].first, Sjis("こんにちは"));
  EXPECT_EQ(host_.backlog[1].second, 0xFFFFFFu);
}

// The decision table: one row per situation, from a fresh message each.
TEST_F(PrintMessageTest, Decisions) {
  struct Row {
    const char* what;
    std::function<void(FakeHost&)> arrange;  // before the first frame
    std::vector<MessageInput> frames;        // inputs, one per frame
    int resumes;                             // resumes after the last frame
    int lastResult;                          // what the last frame returned
    bool read;                               // the message is marked read
  };
  MessageInput wheelUp;
  wheelUp.wheel = 1;
  MessageInput space;
  space.space = true;
  MessageInput keyA;
  keyA.keyA = true;
  const MessageInput none;
  const std::vector<Row> rows = {
      {"a click while printing shows the page; the next click moves on", nullptr, {Click()}, 0, -1, false},
      {"second click", nullptr, {Click(), none, Click()}, 1, -1, true},
      {"clicks disabled", [](FakeHost& h) { h.clicksDisabled = true; }, {Click(), none, Click()}, 0, -1, false},
      {"automatic mode waits 2000 ms without a voice",
       [](FakeHost& h) {
         h.autoMode = true;
         h.speed = 4;
       },
       std::vector<MessageInput>(39, none), 0, -1, false},
      {"automatic mode fires 2000 ms after the message arrived",
       [](FakeHost& h) {
         h.autoMode = true;
         h.speed = 4;
       },
       std::vector<MessageInput>(40, none), 1, -1, true},
      {"automatic mode waits for a voice of 700 ms plus 500",
       [](FakeHost& h) {
         h.autoMode = true;
         h.speed = 4;
         h.voiceMs = 700;
       },
       std::vector<MessageInput>(25, none), 1, -1, true},
      {"the A key switches the automatic mode on; it fires at the next frame",
       [](FakeHost& h) { h.speed = 4; },
       {none, keyA, none},
       1,
       -1,
       true},
      {"skip over a read message resumes at once",
       [](FakeHost& h) {
         h.skip = true;
         h.read.insert(kId);
       },
       {none},
       1,
       -1,
       true},
      {"skip switched on over an unread message passes it once",
       [](FakeHost& h) { h.skip = true; },
       {none},
       1,
       -1,
       true},
      {"skip passes it only once (the script resumes once)",
       [](FakeHost& h) { h.skip = true; },
       {none, none, none},
       1,
       -1,
       true},
      {"skip disabled by the script",
       [](FakeHost& h) {
         h.skip = true;
         h.skipDisabled = true;
       },
       {none},
       0,
       -1,
       false},
      {"a click stops skipping", [](FakeHost& h) { h.skip = true; }, {Click()}, 0, -1, false},
      {"space hides the window; a click shows it again without moving on",
       [](FakeHost& h) { h.speed = 4; },
       {none, space, Click()},
       0,
       -1,
       false},
      {"wheel up opens the backlog", [](FakeHost& h) { h.speed = 4; }, {none, wheelUp}, 0, mode::kBacklog, false},
      {"no backlog screen: no request",
       [](FakeHost& h) {
         h.speed = 4;
         h.modes.clear();
       },
       {none, wheelUp},
       0,
       -1,
       false},
      {"menus disabled: no backlog",
       [](FakeHost& h) {
         h.speed = 4;
         h.menusDisabled = true;
       },
       {none, wheelUp},
       0,
       -1,
       false},
      {"the window's menu button opens the system menu",
       [](FakeHost& h) {
         h.speed = 4;
         h.windowButton = button_code::Pack(0xF0, 3, 0, 0);
       },
       {none, none},
       0,
       mode::kSystemMenu,
       false},
      {"a shortcut key's mode is entered",
       [](FakeHost& h) {
         h.speed = 4;
         h.shortcut = mode::kSave;
       },
       {none, none},
       0,
       mode::kSave,
       false},
      {"forced automatic mode ignores clicks", [](FakeHost& h) { h.forcedAuto = 5; }, {Click(), Click()}, 0, -1, false},
      {"forced automatic mode moves on 2000 ms after the page is complete", [](FakeHost& h) { h.forcedAuto = 5; },
       std::vector<MessageInput>(42, none), 1, -1, true},
  };
  for (const Row& row : rows) {
    host_ = FakeHost();
    MakeMode("backlogSound 3\n");
    if (row.arrange) row.arrange(host_);
    mode_->Init();
    Show("ナツメ\r\nこんにちは、いい天気ですね。");
    int result = -1;
    for (const MessageInput& input : row.frames) result = Frame(input);
    EXPECT_EQ(host_.resumes, row.resumes) << row.what;
    EXPECT_EQ(result, row.lastResult) << row.what;
    EXPECT_EQ(host_.read.count(kId) != 0, row.read) << row.what;
    if (row.lastResult == mode::kBacklog) {
      ASSERT_EQ(host_.returns.size(), 1u) << row.what;
      EXPECT_EQ(host_.returns[0], std::make_pair(mode::kBacklog, mode::kPrintMessage));
      EXPECT_EQ(host_.sounds, std::vector<int>{2}) << row.what;  // backlogSound 3 plays system sound 2
    }
    if (row.lastResult == mode::kSystemMenu) {
      EXPECT_EQ(host_.returns, (std::vector<std::pair<int, int>>{{mode::kSystemMenu, mode::kPrintMessage}}));
      EXPECT_EQ(host_.sounds, std::vector<int>{2}) << row.what;  // the button's sound 3
    }
  }
}

// The automatic mode counts its wait ("noVoiceLastWait", or the voice and "voiceLastWait") from the
// message's arrival, and moves on no earlier than the frame after the page is complete. At 20
// characters a second and 50 ms frames one cell appears a frame.
TEST_F(PrintMessageTest, AutomaticModeCountsFromTheArrival) {
  struct Case {
    const char* what;
    int cells;
    int voiceMs;  // -1: no voice
    int firesAt;  // the frame the script resumes on
  };
  const Case cases[] = {
      {"a short page: 2000 ms after the arrival", 10, -1, 40},
      {"a long page: the frame after it is complete", 60, -1, 61},
      {"a voice of 700 ms and 500 after it", 10, 700, 24},
      {"a voice that outlasts a long page", 30, 1500, 40},
  };
  for (const Case& c : cases) {
    host_ = FakeHost();
    MakeMode();
    host_.autoMode = true;
    host_.speed = 0;
    host_.voiceMs = c.voiceMs;
    mode_->Init();
    std::string text = "ナツメ\r\n";
    for (int i = 0; i < c.cells; ++i) text += "あ";
    Show(text);
    int resumedAt = 0;
    for (int frame = 1; frame <= 120 && resumedAt == 0; ++frame) {
      Frame();
      if (host_.resumes > 0) resumedAt = frame;
    }
    EXPECT_EQ(resumedAt, c.firesAt) << c.what;
    EXPECT_EQ(host_.resumes, 1) << c.what;
  }
}

// A full-screen page lies on the scene itself: only window pages ask the painter for the window.
TEST_F(PrintMessageTest, OnlyWindowPagesAskForTheWindow) {
  MakeMode();
  host_.speed = 4;
  mode_->Init();
  mode_->SetMessage(message_kind::kFull, kId, Sjis("あいう\r\nえお"));
  host_.fullRedraw = true;
  Frames(3);
  EXPECT_EQ(painter_.windows, 0);
  EXPECT_EQ(painter_.cursors, 3);  // the full page is drawn and waits
  Show("ナツメ\r\nあ", kId + 1);
  Frame();
  EXPECT_EQ(painter_.windows, 1);
}

// Layer 15 goes over everything the mode draws: the page's new cells and the wait's window. A screen
// transition covers every layer and draws none.
TEST_F(PrintMessageTest, LayerFifteenFollowsThePageAndTheWaitWindow) {
  MakeMode();
  EXPECT_TRUE(mode_->DrawsUpperLayer());
  host_.speed = 0;
  mode_->Init();
  std::vector<std::pair<size_t, int>> seen;  // text draws and windows so far, when layer 15 was drawn
  host_.onUpperPass = [&] { seen.emplace_back(renderer_.draws.size(), painter_.windows); };
  Show("ナツメ\r\nあいう");
  for (int frame = 1; frame <= 3; ++frame) {
    Frame();
    ASSERT_EQ(seen.size(), static_cast<size_t>(frame));
    EXPECT_EQ(seen.back().first, renderer_.draws.size()) << "frame " << frame;
    EXPECT_EQ(seen.back().second, painter_.windows) << "frame " << frame;
  }
  EXPECT_EQ(renderer_.draws.size(), 4u);  // the name and one cell a frame
  mode_->SetWait(5);
  const int windowsBefore = painter_.windows;
  Frame();
  EXPECT_EQ(painter_.windows, windowsBefore + 1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back().second, painter_.windows);
  mode_->SetOverrap(1, 4);
  Frame();
  EXPECT_EQ(host_.upperPasses, 4);
}

// Entering the mode starts the window's buttons afresh (a button pointed at before would answer with
// its exit sound); a button's sound keeps the button's volume class.
TEST_F(PrintMessageTest, WindowButtonsStartAfreshAndSoundInTheirVolumeClass) {
  MakeMode("backlogSound 7\n");
  EXPECT_EQ(host_.windowButtonResets, 1);
  host_.speed = 4;
  Show("ナツメ\r\nあ");
  Frame();
  host_.windowButton = button_code::Pack(button_code::kKindLeft, 5, 3, -1);
  Frame();
  host_.windowButton = -1;
  MessageInput wheelUp;
  wheelUp.wheel = 1;
  EXPECT_EQ(Frame(wheelUp), mode::kBacklog);
  EXPECT_EQ(host_.sounds, (std::vector<int>{4, 6}));
  EXPECT_EQ(host_.soundClasses, (std::vector<int>{3, kPlainSoundClass}));
  mode_->Init();
  EXPECT_EQ(host_.windowButtonResets, 2);
}

TEST_F(PrintMessageTest, SkipStopsAtTheFirstUnreadMessage) {
  MakeMode();
  const int32_t ids[] = {kId, kId + 1, kId + 2};
  host_.read = {ids[0], ids[1]};
  host_.skip = true;
  int resumesBefore = 0;
  std::vector<int> passed;
  for (int32_t id : ids) {
    Show("ナツメ\r\n台詞", id);
    // Skip has been on since before this message: only read ones pass.
    if (id == ids[0]) Frame();  // the first frame turns skip on
    Frames(3);
    passed.push_back(host_.resumes - resumesBefore);
    resumesBefore = host_.resumes;
  }
  EXPECT_EQ(passed, (std::vector<int>{1, 1, 0}));
  // With skip-unread set, unread messages pass too.
  host_.skipUnread = true;
  mode_->Init();
  Show("ナツメ\r\n台詞", ids[2]);
  Frames(2);
  EXPECT_EQ(host_.resumes, resumesBefore + 1);
}

TEST_F(PrintMessageTest, ClickOnAHiddenWindowShowsItAndTheTextGoesOnPrinting) {
  MakeMode();
  host_.speed = 0;
  mode_->Init();
  Show("ナツメ\r\nあいうえお");
  MessageInput space;
  space.space = true;
  Frame(space);
  EXPECT_TRUE(mode_->IsWindowHidden());
  const int printedWhileHidden = mode_->GetPage().GetLine(1).printed;
  Frames(3);
  EXPECT_EQ(mode_->GetPage().GetLine(1).printed, printedWhileHidden);  // nothing is drawn while hidden
  Frame(Click());
  EXPECT_FALSE(mode_->IsWindowHidden());
  EXPECT_TRUE(mode_->IsPrinting());
  EXPECT_EQ(mode_->GetPage().GetLine(1).printed, printedWhileHidden + 1);  // drawn again, one cell on
  EXPECT_EQ(host_.resumes, 0);
}

TEST_F(PrintMessageTest, ForcedAutomaticModeWaitsForTheVoice) {
  MakeMode("autoMessageWaitVoiceFlag 1\nautoMessageLastWait 100\nautoMessageVoiceLastWait 0\n");
  host_.forcedAuto = 5;
  // A voice of 1000 ms: the page moves on once that time has run down (frame 20 of 50 ms).
  host_.voiceMs = 1000;
  Show("ナツメ\r\nあ");
  Frames(19);
  EXPECT_EQ(host_.resumes, 0);
  Frame();
  EXPECT_EQ(host_.resumes, 1);
  // A voice that is still sounding holds the page past its length.
  host_.voiceMs = 300;
  host_.voicePlaying = true;
  Show("ナツメ\r\nい", kId + 1);
  Frames(30);
  EXPECT_EQ(host_.resumes, 1);
  host_.voicePlaying = false;
  Frame();
  EXPECT_EQ(host_.resumes, 2);
}

TEST_F(PrintMessageTest, PageWithOnlyANameNeverCompletesByDrawing) {
  MakeMode();
  host_.speed = 4;
  mode_->Init();
  Show("ナツメ");
  Frames(5);
  EXPECT_TRUE(mode_->IsPrinting());
  Frame(Click());
  EXPECT_FALSE(mode_->IsPrinting());
  EXPECT_EQ(host_.resumes, 0);
  Frame(Click());
  EXPECT_EQ(host_.resumes, 1);
}

TEST_F(PrintMessageTest, WindowPagesKeepTheirLineLimitAndFullPagesScroll) {
  MakeMode("windowMessageNumber 3\nfullMessageNumber 4\n");
  Show("ナツメ\r\n一\r\n二\r\n三\r\n四");
  EXPECT_EQ(mode_->GetLineCount(), 3);
  EXPECT_EQ(mode_->GetLineText(2), Sjis("二"));
  EXPECT_EQ(host_.backlog.size(), 5u);  // every piece goes to the backlog
  mode_->SetMessage(message_kind::kFull, kId, Sjis("一\r\n二\r\n三"));
  mode_->SetMessage(message_kind::kAppend, kId + 1, Sjis("四\r\n五"));
  EXPECT_EQ(mode_->GetKind(), message_kind::kFull);
  EXPECT_EQ(mode_->GetLineCount(), 4);
  EXPECT_EQ(mode_->GetLineText(0), Sjis("二"));
  EXPECT_EQ(mode_->GetLineText(3), Sjis("五"));
}

TEST_F(PrintMessageTest, SetupValuesThatWouldDivideByZeroAreRefused) {
  MakeMode("LNextY 0\nwindowMessageNumber 0\ncutinWindowBufferNumber 0\ncustomMessageSpeed 1\nmessageSpeed1 -40\n");
  EXPECT_EQ(mode_->GetSettings().fullMessageNumber, 64);
  EXPECT_EQ(mode_->GetSettings().windowMessageNumber, 1);
  EXPECT_EQ(mode_->GetSettings().cutinWindowBufferNumber, 1);
  host_.speed = 0;
  mode_->Init();
  Show("ナツメ\r\nあ");
  Frames(3);
  EXPECT_TRUE(mode_->IsPrinting());  // a negative speed shows nothing rather than running backwards
}

TEST_F(PrintMessageTest, SpeedSettingIsClampedOnEntry) {
  MakeMode();
  host_.speed = 99;
  mode_->Init();
  EXPECT_EQ(mode_->GetSpeedIndex(), 4);
  host_.speed = -1;
  mode_->Init();
  EXPECT_EQ(mode_->GetSpeedIndex(), 0);
}

TEST_F(PrintMessageTest, WaitAndTransitionCountFrameStepsThenResume) {
  MakeMode();
  mode_->SetWait(3);
  Frames(2);
  EXPECT_EQ(host_.resumes, 0);
  Frame();
  EXPECT_EQ(host_.resumes, 1);
  mode_->SetWait(10);
  Frame(Click());
  EXPECT_EQ(host_.resumes, 2);
  mode_->SetOverrap(1, 4);
  Frames(3);
  EXPECT_EQ(mode_->GetOverrapDone(), 3);
  EXPECT_EQ(host_.resumes, 2);
  Frame();
  EXPECT_EQ(host_.resumes, 3);
  // An append after a wait makes a window page again.
  mode_->SetWait(1);
  mode_->SetMessage(message_kind::kAppend, kId, Sjis("あ"));
  EXPECT_EQ(mode_->GetKind(), message_kind::kWindow);
}

TEST_F(PrintMessageTest, MessageNumberFFFFHasNoReadMark) {
  MakeMode();
  Show("ナツメ\r\nあ", (2 << 16) | 0xFFFF);
  EXPECT_EQ(mode_->GetMessageId(), -1);
  Frame(Click());
  Frame(Click());
  EXPECT_EQ(host_.resumes, 1);
  EXPECT_TRUE(host_.read.empty());
}

// The mode made by the registry reads the game's markup strings as they are when a page is drawn:
// a name the player enters after the mode was made (name input) shows on the next page.
TEST_F(PrintMessageTest, MarkupStringsAreTheGamesOwnAndReadLive) {
  folder_.WriteList("init/PrintMessage.xtx", "printY 100\n");
  PartsGame game(*platform_, nullptr, 640, 480, 32);
  ASSERT_TRUE(game.Setup());
  MarkupStrings strings;
  MarkupOptions markup;
  game.parts.host = &host_;
  game.parts.renderer = &renderer_;
  game.parts.painter = &painter_;
  game.parts.markup = &markup;
  game.parts.strings = &strings;
  std::unique_ptr<CCommonGeneral> made = CreatePrintMessageMode(game);
  auto* mode = dynamic_cast<CCommonPrintMessage*>(made.get());
  ASSERT_NE(mode, nullptr);
  strings.SetGivenName(Sjis("ハルカ"));
  host_.speed = 4;
  mode->Init();
  mode->SetMessage(message_kind::kWindow, kId, Sjis("#名\r\nこんにちは"));
  host_.fullRedraw = true;
  mode->Calculate();
  mode->Print();
  ASSERT_GE(renderer_.draws.size(), 1u);
  EXPECT_EQ(renderer_.draws[0].cells, Sjis("ハルカ"));
}

// The name is centred within "nameLengthMax" cells by the cell-count rule: the flower name and the
// replacement strings take no cells there.
TEST_F(PrintMessageTest, NameIsCentredByItsCellCount) {
  struct Case {
    const char* name;
    int cells;
  };
  for (const Case c : {Case{"ナツメ", 3}, Case{"#花", 0}, Case{"#０ユウ", 2}}) {
    renderer_.draws.clear();
    MakeMode("nameX 10\nnameLengthMax 5\nnameFontSize 20\nnameSpace 1\n");
    host_.speed = 4;
    mode_->Init();
    Show(std::string(c.name) + "\r\nあ");
    Frame();
    ASSERT_GE(renderer_.draws.size(), 1u) << c.name;
    EXPECT_EQ(renderer_.draws[0].x, 10 + (5 - c.cells) * (20 + 1) / 2) << c.name;
  }
}

TEST_F(PrintMessageTest, CutinLinesTakeTheirCharactersPlaceAndBackdrop) {
  // Row 0 is a header; character 1 "ナツメ": offset (40, 300), step (0, 30), a box sized to the text
  // with margins (8, 4), 60% opaque, two pixels larger type.
  std::string header = "name";
  for (int i = 1; i < 16; ++i) header += " h";
  folder_.WriteList("spt/cutinChara.xtx", header + "\nナツメ 0 40 300 0 30 1 8 4 10 20 30 60 2 0 0\n");
  host_.cutinFeature = true;
  MakeMode();
  host_.speed = 4;
  mode_->Init();
  mode_->SetCutinMode(1);
  mode_->SetMessage(message_kind::kWindow, kId, Sjis("ナツメ\r\nあいう\r\nえお"), 1);
  // The name line is dropped: the cut-in shows the speaker.
  ASSERT_EQ(mode_->GetLineCount(), 2);
  EXPECT_EQ(mode_->GetLineText(0), Sjis("あいう"));
  EXPECT_EQ(mode_->GetPage().GetLine(0).cutinChara, 1);
  EXPECT_EQ(mode_->GetPage().GetLine(0).cutinRemain, 2);
  EXPECT_EQ(mode_->GetPage().GetLine(1).cutinRemain, 1);
  EXPECT_EQ(host_.backlog.size(), 3u);  // the dropped name still goes to the backlog
  Frame();
  ASSERT_EQ(renderer_.draws.size(), 2u);
  EXPECT_EQ(renderer_.draws[0].x, 40);
  EXPECT_EQ(renderer_.draws[0].y, 300);
  EXPECT_EQ(renderer_.draws[1].y, 330);
  // One backdrop for the block: 3 cells x (24 + 2 + 1) + 2 x 8 wide, 30 + 26 + 1 + 2 x 4 high.
  ASSERT_EQ(painter_.boxes.size(), 1u);
  EXPECT_EQ(painter_.boxes[0].x, 32);
  EXPECT_EQ(painter_.boxes[0].y, 296);
  EXPECT_EQ(painter_.boxes[0].w, 3 * 27 + 16);
  EXPECT_EQ(painter_.boxes[0].h, 30 + 27 + 8);
  EXPECT_EQ(painter_.boxes[0].percent, 60);
  EXPECT_EQ(painter_.windows, 0);  // no message window under a cut-in
}

}  // namespace
}  // namespace qvx
