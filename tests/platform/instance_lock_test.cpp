// The single-instance lock: a second holder of the same name is refused until the first lets go.
#include "platform/instance_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qvx {
namespace {

// "qvx-" + 16 lower-case hex digits + ".lock".
bool IsLockFileName(const std::string& name) {
  // 25 = 4 for the "qvx-" prefix + 16 hex digits + 5 for ".lock". The digits sit at positions 4 to
  // 19 and must be lower case.
  if (name.size() != 25 || name.compare(0, 4, "qvx-") != 0 || name.compare(20, 5, ".lock") != 0) return false;
  for (size_t i = 4; i < 20; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Points XDG_RUNTIME_DIR at a fresh folder so lock files land where the test can inspect them, and
// puts the variable back afterwards.
class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvx-lock-test-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    if (previous != nullptr) previous_ = previous;
    // Kept as a separate flag because an unset variable must be unset again, not set to an empty
    // string.
    hadPrevious_ = previous != nullptr;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (hadPrevious_) {
      setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
  std::string previous_;
  bool hadPrevious_ = false;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstReleases) {
  InstanceLock first;
  InstanceLock second;
  ASSERT_TRUE(first.Acquire("QVXCommonGameByMorelu"));
  EXPECT_TRUE(first.IsHeld());
  // A second object in the same process is refused while the first still holds the name.
  EXPECT_FALSE(second.Acquire("QVXCommonGameByMorelu"));
  EXPECT_FALSE(second.IsHeld());
  first.Release();
  EXPECT_FALSE(first.IsHeld());
  EXPECT_TRUE(second.Acquire("QVXCommonGameByMorelu"));
  EXPECT_TRUE(second.IsHeld());
  // Once the lock is handed over, the roles reverse and the first object is refused.
  EXPECT_FALSE(first.Acquire("QVXCommonGameByMorelu"));
}

TEST_F(InstanceLockTest, DestroyingTheHolderReleasesTheLock) {
  {
    InstanceLock first;
    ASSERT_TRUE(first.Acquire("game"));
  }
  InstanceLock second;
  EXPECT_TRUE(second.Acquire("game"));
}

TEST_F(InstanceLockTest, DifferentNamesDoNotCollide) {
  InstanceLock a;
  InstanceLock b;
  InstanceLock c;
  ASSERT_TRUE(a.Acquire("GameOne"));
  EXPECT_TRUE(b.Acquire("GameTwo"));
  EXPECT_TRUE(c.Acquire("gameone"));  // names are compared as bytes, like the mutex names they stand for
  EXPECT_NE(InstanceLock::LockFilePath("GameOne"), InstanceLock::LockFilePath("GameTwo"));
}

TEST_F(InstanceLockTest, ANameFromGameDataNeverBecomesAPath) {
  // The cases include the empty name, bytes that are not valid UTF-8, a newline and glob
  // characters; each must map to a lock file directly inside folder_.
  for (const char* name :
       {"../../etc/passwd", "/etc/passwd", "..", "a/b/c", "", "\x93\xF1\x8F\x64 mutex", "name\nwith newline", "*?[]"}) {
    std::filesystem::path path = InstanceLock::LockFilePath(name);
    EXPECT_EQ(path.parent_path().string(), folder_) << name;
    EXPECT_TRUE(IsLockFileName(path.filename().string())) << path;
    InstanceLock lock;
    ASSERT_TRUE(lock.Acquire(name)) << name;
    EXPECT_TRUE(lock.IsHeld()) << name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
  // Everything it created is directly in the lock folder.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    EXPECT_EQ(entry.path().parent_path().string(), folder_);
    ++files;
  }
  // Eight names give eight distinct files. The files stay after each lock object is destroyed at
  // the end of its loop pass.
  EXPECT_EQ(files, 8);
}

TEST_F(InstanceLockTest, FileNameIsTheFnv1aHashOfTheName) {
  // Every build of the engine must pick the same file for the same name, or two copies would not see
  // each other.
  EXPECT_EQ(InstanceLock::LockFilePath(""), folder_ + "/qvx-cbf29ce484222325.lock");
  EXPECT_EQ(InstanceLock::LockFilePath("a"), folder_ + "/qvx-af63dc4c8601ec8c.lock");
  EXPECT_EQ(InstanceLock::LockFilePath("QVXCommonGameByMorelu"), folder_ + "/qvx-907eb38e51a08c7e.lock");
}

TEST_F(InstanceLockTest, WithoutAnAbsoluteRuntimeFolderTheTemporaryFolderIsUsed) {
  unsetenv("XDG_RUNTIME_DIR");
  // An unset, a relative and an empty XDG_RUNTIME_DIR all fall back to /tmp.
  EXPECT_EQ(std::filesystem::path(InstanceLock::LockFilePath("x")).parent_path(), "/tmp");
  setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
  EXPECT_EQ(std::filesystem::path(InstanceLock::LockFilePath("x")).parent_path(), "/tmp");
  setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(std::filesystem::path(InstanceLock::LockFilePath("x")).parent_path(), "/tmp");
}

TEST_F(InstanceLockTest, AnotherProcessSeesTheLock) {
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire("shared"));
  std::string path = InstanceLock::LockFilePath("shared");
  // flock(1) from util-linux takes the same kind of lock.
  std::string command = "flock -n '" + path + "' true";
  int held = std::system(command.c_str());
  // The exit status is only meaningful when the child exited normally, so WIFEXITED is checked
  // first.
  ASSERT_TRUE(WIFEXITED(held));
  EXPECT_NE(WEXITSTATUS(held), 0);
  lock.Release();
  int free = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(free));
  EXPECT_EQ(WEXITSTATUS(free), 0);
}

TEST_F(InstanceLockTest, TheLockIsNotInheritedByStartedPrograms) {
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire("cloexec"));
  // canonical resolves any links in the folder path so it matches what readlink reports for the
  // descriptor.
  std::string path = std::filesystem::canonical(InstanceLock::LockFilePath("cloexec"));
  bool found = false;
  DIR* fds = opendir("/proc/self/fd");
  ASSERT_NE(fds, nullptr);
  // Walks every open descriptor. Entries whose link cannot be read, such as "." and "..", are
  // skipped.
  while (dirent* entry = readdir(fds)) {
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[4096];
    // readlink writes no terminator, so one byte is kept free for the '\0' added below.
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    target[length] = '\0';
    if (path != target) continue;
    found = true;
    int fd = std::atoi(entry->d_name);
    // FD_CLOEXEC means programs started with exec, such as the shell run by std::system, do not
    // keep the lock.
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  }
  closedir(fds);
  EXPECT_TRUE(found);
}

TEST_F(InstanceLockTest, APlantedSymbolicLinkIsNotFollowed) {
  std::string target = folder_ + "/elsewhere";
  std::string path = InstanceLock::LockFilePath("planted");
  // A link that points at a file that does not exist yet sits at the exact lock path.
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  InstanceLock lock;
  EXPECT_TRUE(lock.Acquire("planted"));  // the game still runs, unguarded
  EXPECT_FALSE(lock.IsHeld());
  // Acquire reports success but holds nothing, and the link's target is never created, so the link
  // was not followed.
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace qvx
