// The close signals as window messages: while a watch lives, SIGTERM, SIGINT and SIGHUP become one
// WM_CLOSE from either back end's window; an ignored signal stays ignored and the previous handling
// comes back when the watch ends. Also when a window can be shown at all (HasDisplay).
#include "platform/close_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_window.h"
#include "platform/platform.h"

namespace qvx {
namespace {

std::vector<uint32_t> DrainMessages(Window& window) {
  std::vector<uint32_t> out;
  WindowMessage message;
  while (window.PeekMessage(&message)) out.push_back(message.message);
  return out;
}

int CountCloses(const std::vector<uint32_t>& messages) {
  int count = 0;
  for (uint32_t m : messages) count += m == win::WM_CLOSE ? 1 : 0;
  return count;
}

void (*CurrentHandler(int signalNumber))(int) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler;
}

TEST(CloseSignals, EachSignalBecomesOneCloseMessageOfTheHeadlessWindow) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    HeadlessWindow window;
    ASSERT_TRUE(window.Create(WindowSpec{}));
    DrainMessages(window);
    {
      CloseSignalWatch watch;
      EXPECT_EQ(CountCloses(DrainMessages(window)), 0);
      ASSERT_EQ(raise(signalNumber), 0);
      EXPECT_EQ(CountCloses(DrainMessages(window)), 1) << signalNumber;
      EXPECT_EQ(CountCloses(DrainMessages(window)), 0) << "once per signal";
      // The first arrival put the default action back, so a second signal would end the process.
      EXPECT_EQ(CurrentHandler(signalNumber), SIG_DFL) << signalNumber;
    }
    EXPECT_FALSE(TakeCloseSignal());
  }
}

TEST(CloseSignals, SdlWindowDeliversTheCloseToo) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::unique_ptr<Platform> platform = CreateSdlPlatform();
  ASSERT_NE(platform, nullptr);
  ASSERT_TRUE(platform->window->Create(WindowSpec{}));
  DrainMessages(*platform->window);
  CloseSignalWatch watch;
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(CountCloses(DrainMessages(*platform->window)), 1);
}

TEST(CloseSignals, IgnoredSignalStaysIgnoredAndThePreviousHandlingReturns) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &saved), 0);
  {
    CloseSignalWatch watch;
    EXPECT_EQ(CurrentHandler(SIGHUP), SIG_IGN);
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_FALSE(TakeCloseSignal());
    EXPECT_NE(CurrentHandler(SIGTERM), SIG_DFL) << "the others are watched";
  }
  EXPECT_EQ(CurrentHandler(SIGHUP), SIG_IGN);
  EXPECT_EQ(CurrentHandler(SIGTERM), SIG_DFL) << "back to what it was";
  sigaction(SIGHUP, &saved, nullptr);
}

// A variable of the environment set or removed for the length of a test.
class EnvironmentChange {
 public:
  EnvironmentChange(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~EnvironmentChange() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

TEST(HasDisplay, NeedsADisplayServerOrAChosenDriver) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* driver;
    bool expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false}, {"", "", "", false},
      {":0", nullptr, nullptr, true},     {nullptr, "wayland-0", nullptr, true},
      {nullptr, nullptr, "dummy", true},  {"", nullptr, "x11", true},
  };
  for (const Case& c : cases) {
    EnvironmentChange display("DISPLAY", c.display);
    EnvironmentChange wayland("WAYLAND_DISPLAY", c.wayland);
    EnvironmentChange driver("SDL_VIDEODRIVER", c.driver);
    EXPECT_EQ(HasDisplay(), c.expected) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
                                        << (c.driver ? c.driver : "-");
    if (!c.expected) {
      EXPECT_EQ(CreateSdlPlatform(), nullptr);
    }
  }
}

}  // namespace
}  // namespace qvx
