// A process killed at any moment of a system file save leaves a file that loads: a child saves in a
// loop with changing content and is killed with SIGKILL after a random number of saves and a random
// short delay.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "persist/system_file.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

// The child: every save writes the same number into three places of different blocks, so a file
// mixed from two saves would show. It reports each finished save with one byte on the pipe (until the
// parent stops listening).
[[noreturn]] void SaveForever(int progressFd) {
  signal(SIGPIPE, SIG_IGN);
  CCommonSystemFile file;
  if (!file.Load(false)) _exit(5);
  for (int32_t k = 1;; ++k) {
    file.SetGameWideVariable(0, k);
    file.SetGameWideVariable(99, k);
    file.SetInt(sysfile::kWindowX, k);
    file.CountMusic(k % 256);
    if (!file.Save(false)) _exit(3);
    if (progressFd >= 0) {
      char done = 1;
      if (write(progressFd, &done, 1) != 1) {
        close(progressFd);
        progressFd = -1;
      }
    }
  }
}

// Waits for `count` progress bytes; false when the child stopped reporting for ten seconds.
bool WaitForSaves(int fd, int count) {
  for (int got = 0; got < count;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) return false;
    char bytes[16];
    ssize_t n = read(fd, bytes, std::min<size_t>(sizeof bytes, static_cast<size_t>(count - got)));
    if (n <= 0) return false;
    got += static_cast<int>(n);
  }
  return true;
}

TEST(SystemFileKill, KilledSavesNeverLeaveAFileThatFailsToLoad) {
  testing::SaveTestFolder folder;
  {
    CCommonSystemFile first;
    ASSERT_TRUE(first.Save(false));
  }
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // The kill comes after a random number of finished saves and a random moment into the next ones,
  // so it lands anywhere in a save however fast the machine is.
  std::uniform_int_distribution<int> savesFirst(1, 4);
  std::uniform_int_distribution<int> delayUs(0, 3000);

  constexpr int kRounds = 30;
  int32_t lastCounter = 1;
  int64_t saves = 0;
  int64_t awaited = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveForever(pipeFds[1]);
    }
    close(pipeFds[1]);
    const int first = savesFirst(random);
    const bool started = WaitForSaves(pipeFds[0], first);
    awaited += first;
    if (started) usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the saving child did not start (status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

    CCommonSystemFile loaded;
    ASSERT_TRUE(loaded.Load(false)) << "round " << round << ": " << loaded.LastLoadError();
    int32_t k = loaded.GetGameWideVariable(0);
    EXPECT_EQ(loaded.GetGameWideVariable(99), k) << "round " << round;
    EXPECT_EQ(loaded.GetInt(sysfile::kWindowX), k) << "round " << round;
    // The child had finished one save before the kill, so the file moved on.
    int32_t counter = loaded.GetInt(sysfile::kSaveCounter);
    EXPECT_GT(counter, lastCounter) << "round " << round;
    saves += counter - lastCounter;
    lastCounter = counter;
    EXPECT_FALSE(std::filesystem::exists(folder.save() / "sysfile.sav.broken-1"));
  }
  // The children were killed while saving again and again, not only after their first save.
  EXPECT_GE(saves, awaited);
  EXPECT_GT(awaited, kRounds);
}

}  // namespace
}  // namespace qvx
