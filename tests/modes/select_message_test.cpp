// The choice mode frame by frame: choosing with the mouse and with the keys, scrolling, the first
// frames that ignore clicks, the time limit and what it writes to the backlog, hiding the window,
// the backlog request, and the limits on counts and time limits from scripts and saves. The game's
// services are a recording fake; the keys go through the game's key state as the mode base reads it.
#include "modes/select_message.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/screen.h"
#include "modes/mode_registry.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "platform/win_messages.h"
#include "shell/game.h"
#include "shell/game_choice_host.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

std::string Sjis(const std::string& utf8) { return Cp932FromUtf8Literal(utf8); }

struct BacklogLine {
  std::string text;
  uint32_t colour;
};

class FakeHost : public MessageHost, public ChoiceHost {
 public:
  MessageInput input;
  int pointerX = 0, pointerY = 0;
  std::vector<std::pair<int, int>> warps;
  std::vector<BacklogLine> backlog;
  std::map<int, int32_t> variables;
  std::vector<int> cases;
  int frameMs = 50;
  std::set<int> modes = {mode::kBacklog, mode::kSystemMenu};
  std::vector<std::pair<int, int>> returns;
  std::vector<int> sounds, soundClasses;
  int32_t windowButton = -1;
  int windowButtonResets = 0;
  int upperPasses = 0;
  int snapshots = 0;
  bool fullRedraw = true;

  // MessageHost.
  MessageInput ReadInput() override { return input; }
  void Resume() override {}
  bool IsSkipOn() const override { return false; }
  void SetSkip(bool) override {}
  bool IsAutoModeOn() const override { return false; }
  void SetAutoMode(bool) override {}
  int GetMessageSpeed() const override { return 2; }
  bool IsSkipUnreadSet() const override { return false; }
  bool TakeMessageVoice(int*) override { return false; }
  bool IsVoicePlaying() const override { return false; }
  void MarkMessageRead(int32_t) override {}
  bool IsMessageRead(int32_t) const override { return false; }
  void AddBacklogLine(std::string_view text, uint32_t colour) override {
    backlog.push_back({std::string(text), colour});
  }
  int GetFrameSteps() override { return 1; }
  int GetLastFrameMs() const override { return frameMs; }
  int GetForcedAuto() const override { return 0; }
  bool AreClicksDisabled() const override { return false; }
  bool IsSkipDisabled() const override { return false; }
  bool AreMenusDisabled() const override { return false; }
  bool HasMode(int id) const override { return modes.count(id) != 0; }
  void SetReturnMode(int target, int returnTo) override { returns.emplace_back(target, returnTo); }
  void TakeSnapshot() override { ++snapshots; }
  void PlaySystemSound(int n, int volumeClass) override {
    sounds.push_back(n);
    soundClasses.push_back(volumeClass);
  }
  int32_t PollWindowButtons() override { return windowButton; }
  void ResetWindowButtons() override { ++windowButtonResets; }
  void DrawUpperLayers() override { ++upperPasses; }
  void RequestFullRedraw() override { fullRedraw = true; }
  bool IsFullRedraw() const override { return fullRedraw; }

  // ChoiceHost.
  void GetPointer(int* x, int* y) const override {
    *x = pointerX;
    *y = pointerY;
  }
  void WarpPointer(int x, int y) override {
    warps.emplace_back(x, y);
    pointerX = x;
    pointerY = y;
  }
  void RecolourBacklogLine(int n, uint32_t colour) override {
    ASSERT_GE(n, 1);
    ASSERT_LE(n, static_cast<int>(backlog.size()));
    backlog[backlog.size() - static_cast<size_t>(n)].colour = colour;
  }
  bool ReadScriptVariable(int number, int32_t* value) override {
    if (number < 0 || number >= 1000) return false;
    *value = variables.count(number) ? variables[number] : 0;
    return true;
  }
  void ContinueScriptWithCase(int result) override { cases.push_back(result); }
};

// Records the lines drawn: their place and text.
class RecordingRenderer : public MessageTextRenderer {
 public:
  struct Draw {
    int x, y;
    uint32_t colour;
    std::string cells;  // the first row's cells, as laid out
  };
  std::vector<Draw> draws;
  int DrawCells(const MarkedLine& line, const MessageTextStyle& style, int x, int y, int, int end) override {
    draws.push_back({x, y, style.colour, line.rows.empty() ? std::string() : line.rows[0].cells});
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

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSelect = 0xC0E8FF;  // the default select colour
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kTimeOver = 0xFF4080;

class SelectMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("init/game.xtx", "frameTime 50\n");
  }

  // The mode with a setup list; rows at y = 100 + 30 k (the cursor 2 above), x from 58 to 527.
  void MakeMode(const std::string& setup = "") {
    folder_.WriteList("init/SelectMessage.xtx", "messagePrintX 66\nmessagePrintY 100\nmessageNextY 30\n" + setup);
    game_ = std::make_unique<CGame>(*platform_, nullptr, 640, 480, 32);
    ASSERT_TRUE(game_->Setup());
    mode_ = std::make_unique<CCommonSelectMessage>(game_.get(), &host_, &host_, &renderer_, 640, 480);
  }

  // What the game hands over for a choice; the mode is entered.
  void Offer(const std::vector<std::string>& questions, const std::vector<std::string>& choices, int limit = 0,
             int timeout = 0) {
    mode_->AddBacklogHeading();
    mode_->SetChoices(static_cast<int>(choices.size()), static_cast<int>(questions.size()));
    int i = 0;
    for (const std::string& q : questions) mode_->SetLine(i++, q);
    for (const std::string& c : choices) mode_->SetLine(i++, c);
    mode_->SetTimeLimit(limit, timeout);
    mode_->Enter();
  }
  void OfferTwoQuestionsThreeChoices(int limit = 0, int timeout = 0) {
    Offer({"Q1", "Q2"}, {"first", "second", "third"}, limit, timeout);
  }

  // The pointer on the middle of choice row `row` (questions above it).
  void PointAtRow(int row) {
    int x, y, w, h;
    mode_->RowRect(row, &x, &y, &w, &h);
    host_.pointerX = x + w / 2;
    host_.pointerY = y + h / 2;
  }

  int Frame(MessageInput input = {}, int key = 0) {
    host_.input = input;
    if (key != 0) game_->GetKeys()->Press(key);
    int result = mode_->RunCalculate();
    mode_->RunPrint();
    game_->GetKeys()->Clear();
    host_.fullRedraw = false;
    host_.input = {};
    return result;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static MessageInput Click() {
    MessageInput input;
    input.leftPressed = input.leftHeld = true;
    return input;
  }
  static MessageInput Enter() {
    MessageInput input;
    input.enter = true;
    return input;
  }
  static MessageInput Space() {
    MessageInput input;
    input.space = true;
    return input;
  }
  static MessageInput WheelUp() {
    MessageInput input;
    input.wheel = 1;
    return input;
  }
  // Frames until the mode hands its result over (at most `limit`).
  void RunUntilResult(int limit = 20) {
    for (int i = 0; i < limit && !mode_->IsResultReady(); ++i) Frame();
  }

  testing::TestGameFolder folder_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<CGame> game_;
  FakeHost host_;
  RecordingRenderer renderer_;
  std::unique_ptr<CCommonSelectMessage> mode_;
};

TEST_F(SelectMessageTest, MouseRowChoosesAfterTheClickingTime) {
  MakeMode("clickingTime 5\n");
  OfferTwoQuestionsThreeChoices();
  Frames(3);
  PointAtRow(1);
  EXPECT_EQ(Frame(Click()), -1);
  EXPECT_TRUE(mode_->IsChosen());
  EXPECT_EQ(mode_->GetResult(), 2);
  // The result goes to the script only when the clicking time is over.
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_TRUE(host_.cases.empty()) << "frame " << i;
  }
  Frame();
  EXPECT_TRUE(mode_->IsResultReady());
  EXPECT_EQ(host_.cases, std::vector<int>{2});
  // Nothing more happens afterwards, clicks included.
  PointAtRow(0);
  Frame(Click());
  Frames(3);
  EXPECT_EQ(host_.cases, std::vector<int>{2});
}

TEST_F(SelectMessageTest, ClicksInTheFirstThreeFramesAreIgnored) {
  MakeMode();
  OfferTwoQuestionsThreeChoices();
  PointAtRow(0);
  for (int i = 0; i < 3; ++i) {
    Frame(Click());
    EXPECT_FALSE(mode_->IsChosen()) << "frame " << i + 1;
  }
  Frame(Click());
  EXPECT_TRUE(mode_->IsChosen());
  EXPECT_EQ(mode_->GetResult(), 1);
}

TEST_F(SelectMessageTest, OnlyRowsThatAreDrawnCanBeChosen) {
  // Two questions and "messagePrintGyo" 4 leave room for two choices; the third is not drawn.
  MakeMode("messagePrintGyo 4\n");
  OfferTwoQuestionsThreeChoices();
  EXPECT_EQ(mode_->VisibleChoiceRows(), 2);
  Frames(3);
  PointAtRow(2);
  Frame(Click());
  EXPECT_EQ(mode_->GetHover(), -1);
  EXPECT_FALSE(mode_->IsChosen());
  // Drawn on the last full frame: two questions and two choices, nothing at the third row.
  renderer_.draws.clear();
  host_.fullRedraw = true;
  mode_->RunPrint();
  ASSERT_EQ(renderer_.draws.size(), 4u);
  EXPECT_EQ(renderer_.draws[3].y, 100 + 3 * 30);
}

TEST_F(SelectMessageTest, DownKeyAtTheLastRowScrollsAndTheThirdChoiceIsChosen) {
  MakeMode("messagePrintGyo 4\nuseScrollFlag 1\n");
  OfferTwoQuestionsThreeChoices();
  EXPECT_EQ(mode_->GetScrollRange(), 2);
  Frames(3);
  Frame({}, win::VK_DOWN);
  EXPECT_EQ(mode_->GetKeyRow(), 0);
  Frame({}, win::VK_DOWN);
  EXPECT_EQ(mode_->GetKeyRow(), 1);
  EXPECT_EQ(mode_->GetScrollPos(), 0);
  Frame({}, win::VK_DOWN);
  EXPECT_EQ(mode_->GetKeyRow(), 1);
  EXPECT_EQ(mode_->GetScrollPos(), 1);
  // The range ends there.
  Frame({}, win::VK_DOWN);
  EXPECT_EQ(mode_->GetScrollPos(), 1);
  // Each move put the pointer on the middle of the key row's cursor rectangle.
  ASSERT_EQ(host_.warps.size(), 4u);
  EXPECT_EQ(host_.warps[0], std::make_pair(58 + 469 / 2, 100 + 2 * 30 - 2 + 27 / 2));
  EXPECT_EQ(host_.warps[1], std::make_pair(58 + 469 / 2, 100 + 3 * 30 - 2 + 27 / 2));
  // The pointer followed the key row: Enter chooses the third choice, now on the second row.
  Frame(Enter());
  EXPECT_TRUE(mode_->IsChosen());
  EXPECT_EQ(mode_->GetResult(), 3);
  RunUntilResult();
  EXPECT_EQ(host_.cases, std::vector<int>{3});
}

TEST_F(SelectMessageTest, KeysMoveWithinTheShownRowsWithoutScrolling) {
  MakeMode("messagePrintGyo 4\n");
  OfferTwoQuestionsThreeChoices();
  Frames(3);
  struct Step {
    int key;
    int row;
  };
  const Step steps[] = {{win::VK_UP, 0}, {win::VK_DOWN, 1}, {win::VK_DOWN, 1}, {win::VK_UP, 0}, {win::VK_UP, 0}};
  for (const Step& step : steps) {
    Frame({}, step.key);
    EXPECT_EQ(mode_->GetKeyRow(), step.row);
    EXPECT_EQ(mode_->GetScrollPos(), 0);
  }
  // Enter chooses the row the pointer was moved to.
  Frame(Enter());
  EXPECT_EQ(mode_->GetResult(), 1);
}

TEST_F(SelectMessageTest, EnterWithoutKeyMovesDoesNotChoose) {
  MakeMode("keyMoveEnable 0\n");
  OfferTwoQuestionsThreeChoices();
  Frames(3);
  PointAtRow(0);
  Frame({}, win::VK_DOWN);
  EXPECT_TRUE(host_.warps.empty());
  Frame(Enter());
  EXPECT_FALSE(mode_->IsChosen());
}

TEST_F(SelectMessageTest, BacklogAfterAChoice) {
  MakeMode();
  Offer({"Which way?"}, {"left", "right", "back"});
  Frames(3);
  PointAtRow(1);
  Frame(Click());
  const std::vector<BacklogLine> expected = {
      {Sjis("　"), kWhite},
      {Sjis("#足選択肢"), 0x40C0FF},
      {"Which way?", kWhite},
      {"left", kWhite},
      {"right", kSelect},
      {"back", kWhite},
      {Sjis("　　　　　　　　　　　　・"), kGrey},
      {Sjis("　　　　　　　　　　　　・"), kGrey},
      {Sjis("　　　　　　　　　　　　・"), kGrey},
  };
  ASSERT_EQ(host_.backlog.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(host_.backlog[i].text, expected[i].text) << i;
    EXPECT_EQ(host_.backlog[i].colour, expected[i].colour) << i;
  }
}

TEST_F(SelectMessageTest, ScrolledChoiceRecoloursItsOwnBacklogLine) {
  MakeMode("messagePrintGyo 3\nuseScrollFlag 1\n");
  Offer({"Q"}, {"a", "b", "c", "d"});
  Frames(3);
  Frame({}, win::VK_DOWN);
  Frame({}, win::VK_DOWN);
  Frame({}, win::VK_DOWN);  // scrolls: rows show "b" and "c"
  Frame({}, win::VK_DOWN);  // "c" and "d"
  ASSERT_EQ(mode_->GetScrollPos(), 2);
  Frame(Click());
  EXPECT_EQ(mode_->GetResult(), 4);
  // Heading (2), question, four choices, three separators: "d" is the fourth line from the end.
  EXPECT_EQ(host_.backlog[host_.backlog.size() - 4].text, "d");
  EXPECT_EQ(host_.backlog[host_.backlog.size() - 4].colour, kSelect);
  EXPECT_EQ(host_.backlog[host_.backlog.size() - 5].colour, kWhite);
}

struct TimeoutCase {
  int timeout;          // as the script gives it
  int expectedResult;   // what the script gets
  int recolouredIndex;  // backlog index of the recoloured choice line, -1 for none
};

class SelectMessageTimeoutTest : public SelectMessageTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(SelectMessageTimeoutTest, TimeLimitFallsToTheTimeoutChoice) {
  MakeMode();
  const TimeoutCase c = GetParam();
  Offer({}, {"one", "two", "three"}, 5000, c.timeout);
  // 5000 ms at 50 ms a frame: the hundredth frame reaches 0.
  for (int i = 0; i < 99; ++i) {
    Frame();
    ASSERT_FALSE(mode_->IsResultReady()) << "frame " << i + 1;
  }
  EXPECT_EQ(mode_->GetTimeLeft(), 50);
  Frame();
  ASSERT_TRUE(mode_->IsResultReady());
  EXPECT_EQ(mode_->GetTimeLeft(), 0);
  EXPECT_EQ(host_.cases, std::vector<int>{c.expectedResult});
  // Heading, three choices, the time-over line, three separators.
  ASSERT_EQ(host_.backlog.size(), 9u);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(host_.backlog[static_cast<size_t>(i)].colour, i == c.recolouredIndex ? kSelect : kWhite) << i;
  }
  EXPECT_EQ(host_.backlog[5].text, Sjis("制限時間オーバー"));
  EXPECT_EQ(host_.backlog[5].colour, kTimeOver);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(host_.backlog[static_cast<size_t>(i)].colour, kGrey);
}

INSTANTIATE_TEST_SUITE_P(Defaults, SelectMessageTimeoutTest,
                         ::testing::Values(TimeoutCase{0, 4, -1},  // the script's default: n + 1
                                           TimeoutCase{2, 2, 3}, TimeoutCase{3, 3, 4}, TimeoutCase{9, 9, -1}));

TEST_F(SelectMessageTest, ClickBeforeTheLimitWins) {
  MakeMode();
  Offer({}, {"one", "two"}, 5000, 0);
  Frames(10);
  PointAtRow(0);
  Frame(Click());
  RunUntilResult();
  EXPECT_EQ(host_.cases, std::vector<int>{1});
  EXPECT_GT(mode_->GetTimeLeft(), 0);
}

TEST_F(SelectMessageTest, SpaceHidesAndAClickShowsWithoutChoosing) {
  MakeMode("windowOffSound 3\nwindowOnSound 4\n");
  OfferTwoQuestionsThreeChoices();
  Frames(3);
  PointAtRow(0);
  Frame(Space());
  EXPECT_TRUE(mode_->IsHidden());
  EXPECT_EQ(host_.sounds, std::vector<int>{2});
  // Hidden: nothing is drawn over the scene.
  renderer_.draws.clear();
  host_.fullRedraw = true;
  mode_->RunPrint();
  EXPECT_TRUE(renderer_.draws.empty());
  // The click that shows the window does not choose.
  Frame(Click());
  EXPECT_FALSE(mode_->IsHidden());
  EXPECT_FALSE(mode_->IsChosen());
  EXPECT_EQ(host_.sounds, (std::vector<int>{2, 3}));
  Frame(Click());
  EXPECT_TRUE(mode_->IsChosen());
}

TEST_F(SelectMessageTest, WheelUpOpensTheBacklogAndComesBack) {
  MakeMode("backlogSound 5\n");
  OfferTwoQuestionsThreeChoices();
  Frames(3);
  EXPECT_EQ(Frame(WheelUp()), mode::kBacklog);
  EXPECT_EQ(host_.returns, (std::vector<std::pair<int, int>>{{mode::kBacklog, mode::kSelectMessage}}));
  EXPECT_EQ(host_.snapshots, 1);
  EXPECT_EQ(host_.sounds, std::vector<int>{4});
}

TEST_F(SelectMessageTest, RunningLimitBlocksHidingAndTheBacklogUnlessAllowed) {
  for (int allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    host_ = FakeHost();
    MakeMode("timeLimitOptionOk " + std::to_string(allowed) + "\n");
    OfferTwoQuestionsThreeChoices(5000);
    Frames(3);
    Frame(Space());
    EXPECT_EQ(mode_->IsHidden(), allowed == 1);
    if (allowed) Frame(Space());
    EXPECT_EQ(Frame(WheelUp()), allowed ? mode::kBacklog : -1);
  }
}

TEST_F(SelectMessageTest, NegativeLimitReadsAScriptVariable) {
  MakeMode();
  struct Case {
    int limit;
    int32_t variable;  // value of variable 7
    int expected;
  };
  const Case cases[] = {
      {-7, 3000, 3000},         // variable 7
      {-7, -50, 0},             // a negative value counts as 0: no limit
      {-1000, 1, 0},            // no variable 1000: no limit
      {-2147483647 - 1, 1, 0},  // the most negative number names no variable
      {2500, 0, 2500},
  };
  for (const Case& c : cases) {
    host_.variables[7] = c.variable;
    mode_->SetChoices(2, 0);
    mode_->SetTimeLimit(c.limit, 0);
    EXPECT_EQ(mode_->GetTimeLimit(), c.expected) << c.limit;
    EXPECT_EQ(mode_->GetTimeLeft(), c.expected) << c.limit;
    EXPECT_EQ(mode_->GetTimeoutChoice(), 3);
  }
}

TEST_F(SelectMessageTest, CountsBeyondThePageAreHeldToIt) {
  MakeMode();
  struct Case {
    int choices, questions, keptChoices, keptQuestions;
  };
  const Case cases[] = {{3, 2, 3, 2}, {70, 3, 61, 3}, {5, 80, 0, 64}, {-4, -1, 0, 0}, {64, 0, 64, 0}};
  for (const Case& c : cases) {
    mode_->SetChoices(c.choices, c.questions);
    EXPECT_EQ(mode_->GetChoiceCount(), c.keptChoices);
    EXPECT_EQ(mode_->GetQuestionCount(), c.keptQuestions);
    // Lines past the page are refused, not written.
    mode_->SetLine(64, "x");
    mode_->SetLine(-1, "x");
  }
  // The same from a save, whose slots are not trusted to end in zero bytes either.
  SavedChoice saved;
  saved.questionCount = 10;
  saved.choiceCount = 1000;
  saved.timeLimit = 4000;
  saved.timeLeft = 9000;
  for (auto& line : saved.lines) line.fill('A');
  mode_->Restore(saved);
  EXPECT_EQ(mode_->GetQuestionCount(), 10);
  EXPECT_EQ(mode_->GetChoiceCount(), 54);
  EXPECT_EQ(mode_->GetTimeLeft(), 4000);
  EXPECT_EQ(mode_->GetLineText(63).size(), 254u);
  mode_->Enter();
  Frames(5);  // draws and calculates over the restored page
  SavedChoice again = mode_->Save();
  EXPECT_EQ(again.choiceCount, 54);
}

TEST_F(SelectMessageTest, QuestionTextDropsItsFirstByteOnlyWhenThereIsOne) {
  EXPECT_EQ(QuestionText("\x01Where?"), "Where?");
  EXPECT_EQ(QuestionText("x"), "");
  EXPECT_EQ(QuestionText(""), "");
}

TEST_F(SelectMessageTest, ZeroAnimationCountsAndTimerFramesDoNotDivideByZero) {
  MakeMode(
      "animePatternNumber 0\nanimeFrame 0\nanimePrintType 1\ntimerPrintType 4\ntimerPicNumber 0\n"
      "timerTimePrintFlag 5\n");
  EXPECT_EQ(mode_->GetSettings().animePatternNumber, 1);
  EXPECT_EQ(mode_->GetSettings().animeFrame, 1);
  EXPECT_EQ(mode_->GetSettings().timerPicNumber, 1);
  OfferTwoQuestionsThreeChoices(1000);
  PointAtRow(0);
  Frames(30);
  EXPECT_EQ(mode_->GetAnimation().GetPattern(), 0);
  EXPECT_EQ(host_.cases, std::vector<int>{4});
}

TEST_F(SelectMessageTest, AppearingDelaysTheChoiceAndDrawsEveryFrame) {
  MakeMode("firstAppearType 2\nfirstAppearTime 4\n");
  OfferTwoQuestionsThreeChoices();
  PointAtRow(0);
  for (int i = 0; i < 4; ++i) {
    renderer_.draws.clear();
    Frame(Click());
    EXPECT_EQ(renderer_.draws.size(), 4u) << "frame " << i + 1;
    EXPECT_EQ(mode_->GetHover(), -1);
  }
  // Then the three frames that ignore clicks.
  Frames(3);
  Frame(Click());
  EXPECT_TRUE(mode_->IsChosen());
}

TEST_F(SelectMessageTest, CursorPatternsAlternateOnTheHoveredRowOnly) {
  // Two 20 x 4 patterns stacked: pattern 0 blue, pattern 1 green.
  dwq::Picture32 cursor;
  cursor.width = 20;
  cursor.height = 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 20; ++x) cursor.pixels.push_back(y < 4 ? 0x0000F0u : 0x00F000u);
  }
  cursor.mask.assign(cursor.pixels.size(), 255);
  std::vector<uint8_t> bytes = dwq::WritePlain24(cursor, {});
  folder_.WriteBytes("dwq/sys/ta_select01.dwq", std::string(bytes.begin(), bytes.end()));
  // Each frame steps the animation twice (calculation and drawing): two frames a pattern show the
  // patterns in turn from frame to frame.
  MakeMode("cursorSizeX 20\ncursorSizeY 4\nanimePatternNumber 2\nanimeFrame 2\n");
  OfferTwoQuestionsThreeChoices();
  PointAtRow(1);
  auto pixel = [](int x, int y) { return GetScreenBuffer()[y * GetScreenWidth() + x]; };
  int x, y, w, h;
  mode_->RowRect(1, &x, &y, &w, &h);
  int x0, y0;
  mode_->RowRect(0, &x0, &y0, &w, &h);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 4; ++i) {
    std::fill(GetScreenBuffer(), GetScreenBuffer() + GetScreenWidth() * GetScreenHeight(), 0u);
    Frame();
    seen.push_back(pixel(x + 5, y + 1));
    EXPECT_EQ(pixel(x0 + 5, y0 + 1), 0u) << "no cursor on a row the pointer is not on";
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x00F000u, 0x0000F0u, 0x00F000u, 0x0000F0u}));
}

TEST_F(SelectMessageTest, BackColourCoversTheSceneOnFullFrames) {
  MakeMode("backPrintMode 0\nbackColorR 16\nbackColorG 32\nbackColorB 48\n");
  OfferTwoQuestionsThreeChoices();
  GetScreenBuffer()[0] = 0xFFFFFF;  // something of the scene
  host_.fullRedraw = true;
  Frame();
  EXPECT_EQ(GetScreenBuffer()[0], 0x102030u);
}

TEST_F(SelectMessageTest, HandOverTakesWhatTheBlockHolds) {
  MakeMode();
  struct Case {
    std::vector<int32_t> block;
    int choices, questions, limit, timeout;
  };
  const Case cases[] = {
      // n, e, the string indexes, the time limit word, the default word
      {{3, 1, 0, 1, 2, 3, 5000, 0}, 3, 1, 5000, 4},
      {{2, 0, 0, 1, 0, 2}, 2, 0, 0, 2},
      {{5, 2, 7}, 0, 1, 0, 1},                       // cut short: one text, no limit
      {{2147483647, 2147483647, 1, 2}, 0, 2, 0, 1},  // counts far past the words
      {{}, 0, 0, 0, 1},
      {{3, 70}, 0, 0, 0, 1},  // no texts at all
  };
  for (const Case& c : cases) {
    host_.backlog.clear();
    HandOverChoice(game_.get(), mode_.get(), c.block);
    EXPECT_EQ(mode_->GetChoiceCount(), c.choices);
    EXPECT_EQ(mode_->GetQuestionCount(), c.questions);
    EXPECT_EQ(mode_->GetTimeLimit(), c.limit);
    EXPECT_EQ(mode_->GetTimeoutChoice(), c.timeout);
    // The heading's two lines and one line a text.
    EXPECT_EQ(host_.backlog.size(), static_cast<size_t>(2 + c.choices + c.questions));
  }
}

TEST_F(SelectMessageTest, SettingsReadTheirDefaultsAndDependentKeys) {
  MakeMode(
      "optionOk 1\nbackLogOk 0\nwindowPrintX 12\ntimeLimitWindowFileName win_t\ntimerTimePrintFlag 3\n"
      "timerTimePrintX 5\ntimerTimeKeta 2\n");
  const SelectMessageSettings& s = mode_->GetSettings();
  EXPECT_EQ(s.backLogOk, 1);  // forced by optionOk
  EXPECT_EQ(s.timeLimitWindow.x, 12);
  EXPECT_EQ(s.timeLimitWindow.y, 400);
  EXPECT_EQ(s.timeLimitWindow.fileName, "win_t");
  EXPECT_EQ(s.window.fileName, "ta_win_select");
  EXPECT_EQ(s.cursorSizeX, 469);
  EXPECT_EQ(s.clickingTime, 5);
  EXPECT_EQ(s.fraction.digits, 1);
  EXPECT_EQ(s.fraction.x, 5 + 2 * 16);
  EXPECT_EQ(s.backlogMessage, Sjis("#足選択肢"));
}

// Entering the choice starts the window's buttons afresh; with "optionOk" a button's sound keeps the
// button's volume class, while the mode's own sounds play in the plain class.
TEST_F(SelectMessageTest, WindowButtonsStartAfreshAndSoundInTheirVolumeClass) {
  MakeMode("optionOk 1\nselectSound 2\n");
  OfferTwoQuestionsThreeChoices();
  EXPECT_EQ(host_.windowButtonResets, 1);
  host_.windowButton = button_code::Pack(button_code::kKindEntered, 5, 3, -1);
  Frame();
  host_.windowButton = -1;
  Frames(3);
  PointAtRow(0);
  Frame(Click());
  EXPECT_EQ(host_.sounds, (std::vector<int>{4, 1}));
  EXPECT_EQ(host_.soundClasses, (std::vector<int>{3, kPlainSoundClass}));
}

// Layer 15 lies over the rows when the choice keeps the scene of the effect layers ("backPrintMode"
// 2), drawn after them on every frame; over a background of the mode's own no layer is drawn.
TEST_F(SelectMessageTest, LayerFifteenOnlyOverTheKeptScene) {
  for (int backPrintMode : {0, 1, 2}) {
    host_ = FakeHost();
    MakeMode("backPrintMode " + std::to_string(backPrintMode) + "\n");
    EXPECT_TRUE(mode_->DrawsUpperLayer());
    OfferTwoQuestionsThreeChoices();
    Frames(4);
    EXPECT_EQ(host_.upperPasses, backPrintMode == 2 ? 4 : 0) << "backPrintMode " << backPrintMode;
  }
}

// The mode made by the registry reads the game's markup strings when it draws a row, so a name the
// player entered after the mode was made shows in the choices.
TEST_F(SelectMessageTest, MarkupStringsAreTheGamesOwnAndReadLive) {
  folder_.WriteList("init/SelectMessage.xtx", "messagePrintX 66\nmessagePrintY 100\nmessageNextY 30\n");
  PartsGame game(*platform_, nullptr, 640, 480, 32);
  ASSERT_TRUE(game.Setup());
  MarkupStrings strings;
  MarkupOptions markup;
  game.parts.host = &host_;
  game.parts.choiceHost = &host_;
  game.parts.renderer = &renderer_;
  game.parts.markup = &markup;
  game.parts.strings = &strings;
  std::unique_ptr<CCommonGeneral> made = CreateSelectMessageMode(game);
  auto* mode = dynamic_cast<CCommonSelectMessage*>(made.get());
  ASSERT_NE(mode, nullptr);
  strings.SetGivenName(Sjis("ハルカ"));
  mode->SetChoices(2, 0);
  mode->SetLine(0, Sjis("#名とかえる"));
  mode->SetLine(1, Sjis("ひとりでかえる"));
  mode->Enter();
  host_.fullRedraw = true;
  mode->RunCalculate();
  mode->RunPrint();
  ASSERT_GE(renderer_.draws.size(), 1u);
  EXPECT_EQ(renderer_.draws[0].cells, Sjis("ハルカとかえる"));
}

}  // namespace
}  // namespace qvx
