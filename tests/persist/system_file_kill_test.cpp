// A process killed at any moment of a system file save leaves a file that loads: a child saves in a
// loop with changing content and is killed with SIGKILL after random short delays.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "persist/system_file.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

// The child: every save writes the same number into three places of different blocks, so a file
// mixed from two saves would show.
[[noreturn]] void SaveForever(int readyFd) {
  CCommonSystemFile file;
  if (!file.Load(false)) _exit(5);
  for (int32_t k = 1;; ++k) {
    file.SetGameWideVariable(0, k);
    file.SetGameWideVariable(99, k);
    file.SetInt(sysfile::kWindowX, k);
    file.CountMusic(k % 256);
    if (!file.Save(false)) _exit(3);
    if (k == 1) {
      char ready = 1;
      if (write(readyFd, &ready, 1) != 1) _exit(4);
    }
  }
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
  std::uniform_int_distribution<int> delayUs(0, 20000);

  constexpr int kRounds = 30;
  int32_t lastCounter = 1;
  int64_t saves = 0;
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
    pollfd ready{pipeFds[0], POLLIN, 0};
    bool started = poll(&ready, 1, 10000) == 1;
    char byte;
    started = started && read(pipeFds[0], &byte, 1) == 1;
    close(pipeFds[0]);
    if (started) usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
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
  EXPECT_GT(saves, 2 * kRounds);
}

}  // namespace
}  // namespace qvx
