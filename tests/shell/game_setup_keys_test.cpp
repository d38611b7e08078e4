// Setup keys of init\game.xtx that shape the screen parts: the message window and its wait cursor may
// be left out, the start message shows until the first frame, and the picture buffers are sized and
// loaded at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/dwq_format.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "modes/print_message.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

// The four colours are distinct, so PixelsOf counts each screen part (window, wait cursor, picture
// buffer) without mixing them, and the size matches the width and height every game here is built
// with.
constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kWindowColour = 0x00C000;
constexpr uint32_t kCursorColour = 0xC00000;
constexpr uint32_t kBufferColour = 0x123456;

// Each test writes its game files into folder_ and then builds a fresh game from them with
// StartGame, so the files must be in place before that call.
class GameSetupKeysTest : public ::testing::Test {
 protected:
  // The project list names one script, "sys", and the default script only yields and jumps back
  // forever, so a game can run frames without doing anything; tests that need messages overwrite
  // it through WriteScript.
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("spt/project.xtx", "sys\n");
    ScriptAssembler idle;
    int loop = idle.Label();
    idle.Yield();
    idle.Jump(loop);
    WriteScript(idle);
  }
  // Replaces spt/sys.spt with the assembled script; it has to run before StartGame, because Setup
  // reads the folder.
  void WriteScript(const ScriptAssembler& script) {
    std::vector<uint8_t> bytes = script.FinishFile();
    folder_.WriteBytes("spt/sys.spt", std::string(bytes.begin(), bytes.end()));
  }
  // Adds "frameTime 50" and "noSceneListFlag 1" in front of the case's keys, so each case lists
  // only the keys under test. The system file gets its script count and flag layout before the
  // game is built. PrepareFirstFrame has already run on return, so a start message, if any, is
  // already presented.
  std::unique_ptr<CGame> StartGame(const std::string& gameList) {
    folder_.WriteList("init/game.xtx", "frameTime 50\nnoSceneListFlag 1\n" + gameList);
    systemFile_.SetScriptCount(1);
    systemFile_.ComputeFlagLayout();
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, kWidth, kHeight, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }
  // Counts pixels in the half-open rectangle [x0,x1) by [y0,y1) whose low 24 bits equal the
  // colour, with the top byte masked away; a fully drawn window strip of 0..280 by 160..240 gives
  // 280 * 80 = 22400.
  static int PixelsOf(uint32_t colour, int x0, int y0, int x1, int y1) {
    const uint32_t* screen = GetScreenBuffer();
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += (screen[y * kWidth + x] & 0xFFFFFF) == colour ? 1 : 0;
    }
    return count;
  }
  // Null when the headless presenter is not a MemoryPresenter, which is why callers assert on the
  // result.
  MemoryPresenter* Presenter() const { return dynamic_cast<MemoryPresenter*>(platform_->presenter.get()); }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

// A window page waits for its click with the window picture under it and the wait cursor at its
// place; "noMessageWindowFlag" leaves the window out and "messageCursorCreateFlag" 0 the cursor.
TEST_F(GameSetupKeysTest, MessageWindowAndCursorFollowTheirCreateFlags) {
  // The window picture fills the bottom strip y 160..240 set by messageWindow.xtx, and the cursor
  // the 16x16 square at (296,216).
  folder_.WriteSolidPicture("sys/testwin", 320, 80, kWindowColour);
  folder_.WriteSolidPicture("sys/testcur", 16, 16, kCursorColour);
  folder_.WriteList("init/messageWindow.xtx", "filenameWindow testwin\nprintX 0\nprintY 160\nsizeX 320\nsizeY 80\n");
  folder_.WriteList("init/messageCursor.xtx",
                    "filenameCursor1 testcur\nsizeX1 16\nsizeY1 16\nprintX1 296\nprintY1 216\n");
  folder_.WriteList("init/PrintMessage.xtx", "printY 20\n");
  // One message, number 5, followed by an idle loop, so after it prints the page stays waiting for
  // its click.
  ScriptAssembler a;
  a.Message(1, Cp932FromUtf8Literal("ナツメ\r\nあいう"), 5);
  int loop = a.Label();
  a.Yield();
  a.Jump(loop);
  WriteScript(a);
  struct Case {
    const char* gameList;
    bool window;
    bool cursor;
  };
  const Case cases[] = {
      {"", true, true},
      {"noMessageWindowFlag 1\n", false, true},
      {"messageCursorCreateFlag 0\n", true, false},
      {"noMessageWindowFlag 1\nmessageCursorCreateFlag 0\n", false, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CGame> game = StartGame(c.gameList);
    auto* mode = dynamic_cast<CCommonPrintMessage*>(game->GetMode(mode::kPrintMessage));
    ASSERT_NE(mode, nullptr);
    // Twenty frames of 50 ms are given for the text to finish printing; the assertion makes sure
    // the page is waiting before any pixels are counted.
    for (int frame = 0; frame < 20; ++frame) game->FrameStep(50);
    ASSERT_FALSE(mode->IsPrinting()) << c.gameList;
    // The window's left part (the cursor sits at its right end).
    const int windowPixels = PixelsOf(kWindowColour, 0, 160, 280, 240);
    // This is exactly the 16x16 cursor square from messageCursor.xtx.
    const int cursorPixels = PixelsOf(kCursorColour, 296, 216, 312, 232);
    if (c.window) {
      // Every pixel of the strip must be window colour, so no text may land inside it.
      EXPECT_EQ(windowPixels, 280 * 80) << c.gameList;
    } else {
      EXPECT_EQ(windowPixels, 0) << c.gameList;
    }
    if (c.cursor) {
      EXPECT_EQ(cursorPixels, 16 * 16) << c.gameList;
    } else {
      EXPECT_EQ(cursorPixels, 0) << c.gameList;
    }
  }
}

// "startMessage" is shown on a window-coloured screen before the first frame, which then replaces it.
TEST_F(GameSetupKeysTest, StartMessageShowsUntilTheFirstFrame) {
  struct Case {
    const char* gameList;
    bool shown;
    int textRight;  // the text ends before this column
  };
  // The default start message must end before column 120, and the one-letter "W" before column 12.
  const Case cases[] = {
      {"", true, 120},  // "Initializing.."
      {"startMessage W\n", true, 12},
      {"startMessageFlag 0\n", false, 0},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh platform so the presenter's present count starts at 0 for that case.
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    std::unique_ptr<CGame> game = StartGame(c.gameList);
    MemoryPresenter* presenter = Presenter();
    ASSERT_NE(presenter, nullptr);
    const std::vector<uint32_t>& image = *presenter->GetImage();
    ASSERT_EQ(image.size(), static_cast<size_t>(kWidth) * kHeight);
    if (!c.shown) {
      // With the start message switched off, nothing is presented before the first frame.
      EXPECT_EQ(presenter->GetPresentCount(), 0) << c.gameList;
      continue;
    }
    EXPECT_EQ(presenter->GetPresentCount(), 1) << c.gameList;
    // The start screen's fill is white, so the bottom-right pixel, far from the text, must be
    // white.
    EXPECT_EQ(image[static_cast<size_t>(kWidth) * kHeight - 1] & 0xFFFFFF, 0xFFFFFFu) << c.gameList;
    int textPixels = 0, rightmost = -1;
    // Scans the top 24 rows for pixels that are not white, counting them and keeping the rightmost
    // column as the text's extent.
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if ((image[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) {
          ++textPixels;
          rightmost = std::max(rightmost, x);
        }
      }
    }
    EXPECT_GT(textPixels, 10) << c.gameList;
    EXPECT_LT(rightmost, c.textRight) << c.gameList;
    // Rows below the text line stay the window colour.
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(image[static_cast<size_t>(40) * kWidth + x] & 0xFFFFFF, 0xFFFFFFu);

    // The image is a reference to the presenter's buffer, so after one frame step it shows the
    // first frame, whose black fill replaces the white start screen.
    game->FrameStep(50);
    EXPECT_EQ(image[static_cast<size_t>(kWidth) * kHeight - 1] & 0xFFFFFF, 0u) << "the first frame replaces it";
  }
}

// Picture buffers 1..16 are sized by "pictureBufferSizeX%d"/"pictureBufferSizeY%d" (both positive, and
// within reason) and loaded from "pictureBufferFileName%d", each under its own flag.
TEST_F(GameSetupKeysTest, PictureBuffersAreSizedAndLoadedByTheirKeys) {
  folder_.WriteSolidPicture("ta/bufpic", 12, 10, kBufferColour);
  // Buffer 1 gets both sizes and buffer 2 only a width. Buffer 3 gets an oversized 100000x100000.
  // Buffer 16 is the highest index, buffer 4 is loaded from a file that exists and buffer 5 from
  // one that does not.
  const std::string sizes =
      "pictureBufferSizeX1 40\npictureBufferSizeY1 30\n"
      "pictureBufferSizeX2 50\n"
      "pictureBufferSizeX3 100000\npictureBufferSizeY3 100000\n"
      "pictureBufferSizeX16 8\npictureBufferSizeY16 6\n"
      "pictureBufferFileName4 ta\\bufpic\n"
      "pictureBufferFileName5 ta\\missing\n";
  struct Case {
    const char* flags;
    bool sized;
    bool loaded;
  };
  // The size flag and the load flag each gate their own keys, so the four cases cover every
  // combination.
  const Case cases[] = {
      {"pictureBufferInitSizeFlag 1\npictureBufferInitLoadFlag 1\n", true, true},
      {"pictureBufferInitSizeFlag 1\n", true, false},
      {"pictureBufferInitLoadFlag 1\n", false, true},
      {"", false, false},
  };
  // Gives "WxH" for a picture with content and "empty" for a null or empty one, so each buffer is
  // checked with one string comparison.
  auto size = [](const CPicture* picture) {
    return picture != nullptr && !picture->IsEmpty()
               ? std::to_string(picture->GetWidth()) + "x" + std::to_string(picture->GetHeight())
               : std::string("empty");
  };
  for (const Case& c : cases) {
    std::unique_ptr<CGame> game = StartGame(sizes + c.flags);
    // Only indices 1 to kPictureBuffers are valid; 0 and 17 give null, while every index in range
    // has a buffer object, even an empty one.
    EXPECT_EQ(game->GetPictureBuffer(0), nullptr);
    EXPECT_EQ(game->GetPictureBuffer(17), nullptr);
    for (int n = 1; n <= CGame::kPictureBuffers; ++n) ASSERT_NE(game->GetPictureBuffer(n), nullptr) << n;
    EXPECT_EQ(size(game->GetPictureBuffer(1)), c.sized ? "40x30" : "empty") << c.flags;
    EXPECT_EQ(size(game->GetPictureBuffer(2)), "empty") << "only one size given";
    EXPECT_EQ(size(game->GetPictureBuffer(3)), "empty") << "a size beyond reason is refused";
    EXPECT_EQ(size(game->GetPictureBuffer(16)), c.sized ? "8x6" : "empty") << c.flags;
    const CPicture* loaded = game->GetPictureBuffer(4);
    EXPECT_EQ(size(loaded), c.loaded ? "12x10" : "empty") << c.flags;
    if (c.loaded) {
      // Checking the first pixel's colour shows that the picture's content was loaded, not only
      // its size.
      EXPECT_EQ(loaded->GetPixels()[0] & 0xFFFFFF, kBufferColour);
    }
    EXPECT_EQ(size(game->GetPictureBuffer(5)), "empty") << "a missing picture leaves the buffer empty";
  }
}

}  // namespace
}  // namespace qvx
