// Whole-file reads, atomic replacement, setting damaged files aside and creating folders.
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own empty folder under the system temporary folder. Its helpers
// write, read and list files there byte for byte, so the tests can check exact contents and spot
// leftover temporaries.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps concurrent test processes apart, and the static counter keeps tests
    // within one run apart. remove_all clears anything left by an earlier run that happened to
    // have the same id.
    dir_ = fs::temp_directory_path() / ("qvx-file-io-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Some tests strip rights from the folder, so owner rights are restored first to let
    // remove_all descend into it. Errors are ignored so teardown itself never fails a test.
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Sorted so that comparing against an expected list does not depend on the order the directory
    // is iterated.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A view of the string's own bytes, not a copy, so it is valid only while text lives; callers
  // pass it straight into the write call.
  static std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
  }

  fs::path dir_;
};

TEST_F(FileIoTest, ReadTellsNotFoundFromOtherFailures) {
  Write("file", "abc");
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string name;
    ReadStatus expected;
  };
  const Case cases[] = {
      {"file", ReadStatus::kOk},
      {"missing", ReadStatus::kNotFound},
      {"no-folder/file", ReadStatus::kNotFound},
      {"file/below-a-file", ReadStatus::kNotFound},  // ENOTDIR
      {"folder", ReadStatus::kError},
  };
  for (const Case& c : cases) {
    // Brace initialisation makes one element (value 9), so the failure cases can check that a
    // failed read empties the output instead of leaving old data in it.
    std::vector<uint8_t> bytes{9};
    EXPECT_EQ(ReadWholeFile(Path(c.name), &bytes), c.expected) << c.name;
    if (c.expected != ReadStatus::kOk) {
      EXPECT_TRUE(bytes.empty()) << c.name;
    }
  }
  std::vector<uint8_t> bytes;
  ASSERT_EQ(ReadWholeFile(Path("file"), &bytes), ReadStatus::kOk);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST_F(FileIoTest, ReadRefusesFilesOverTheLimit) {
  Write("file", std::string(100, 'x'));
  std::vector<uint8_t> bytes;
  // The 100-byte file is one byte over a limit of 99 and is refused with kError, not kNotFound; a
  // limit of 100 accepts it, so the limit is inclusive.
  EXPECT_EQ(ReadWholeFile(Path("file"), &bytes, 99), ReadStatus::kError);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadWholeFile(Path("file"), &bytes, 100), ReadStatus::kOk);
  EXPECT_EQ(bytes.size(), 100u);
}

TEST_F(FileIoTest, ReadOfAFileWithoutPermissionIsAnError) {
  // Root ignores permission bits, so the read would succeed and the expectation could not hold.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  Write("file", "abc");
  fs::permissions(dir_ / "file", fs::perms::none);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadWholeFile(Path("file"), &bytes), ReadStatus::kError);
}

TEST_F(FileIoTest, AtomicWriteCreatesAndReplacesWithoutLeavingTemporaries) {
  ASSERT_TRUE(WriteFileAtomically(Path("save"), Bytes("first")));
  EXPECT_EQ(Read("save"), "first");
  ASSERT_TRUE(WriteFileAtomically(Path("save"), Bytes("second, longer")));
  EXPECT_EQ(Read("save"), "second, longer");
  ASSERT_TRUE(WriteFileAtomically(Path("save"), Bytes("")));
  EXPECT_EQ(Read("save"), "");
  // After three replacements, including one with empty contents, the folder holds only "save" and
  // no temporary file.
  EXPECT_EQ(Entries(), std::vector<std::string>{"save"});
}

TEST_F(FileIoTest, AtomicWriteIntoAMissingFolderFails) {
  EXPECT_FALSE(WriteFileAtomically(Path("missing/save"), Bytes("x")));
  Write("file", "keep");
  // A path whose parent is a regular file fails the same way as a missing folder, and the regular
  // file keeps its contents.
  EXPECT_FALSE(WriteFileAtomically(Path("file/save"), Bytes("x")));
  EXPECT_EQ(Read("file"), "keep");
}

TEST_F(FileIoTest, AtomicWriteOntoAFolderFailsAndCleansUp) {
  fs::create_directories(dir_ / "save" / "inside");
  EXPECT_FALSE(WriteFileAtomically(Path("save"), Bytes("x")));
  EXPECT_TRUE(fs::is_directory(dir_ / "save" / "inside"));
  // The folder and its contents survive, and no temporary is left beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"save"});
}

TEST_F(FileIoTest, AShortWriteFailsAndKeepsTheOldFile) {
  Write("save", "old contents");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // The size limit is cut to 1000 bytes so the 5000-byte write comes up short. SIGXFSZ is ignored
  // so that going over the limit makes the write fail with an error instead of killing the test
  // process.
  small.rlim_cur = 1000;
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = WriteFileAtomically(Path("save"), Bytes(std::string(5000, 'n')));
  // Limit and handler are restored right after the call, so the later reads and later tests are
  // not capped.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(Read("save"), "old contents");
  EXPECT_EQ(Entries(), std::vector<std::string>{"save"});
}

TEST_F(FileIoTest, AtomicWriteIntoAReadOnlyFolderFails) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  Write("save", "old");
  // Read and execute only: existing files stay readable, but no new entry such as a temporary can
  // be created in the folder.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileAtomically(Path("save"), Bytes("new")));
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Read("save"), "old");
}

TEST_F(FileIoTest, MoveAsideTakesTheFirstFreeNumber) {
  Write("data.sav", "one");
  EXPECT_EQ(MoveFileAside(Path("data.sav")), Path("data.sav.broken-1"));
  Write("data.sav", "two");
  Write("data.sav.broken-2", "older");
  // broken-1 is already taken by the first move and broken-2 was written by hand, so the first
  // free number is 3.
  EXPECT_EQ(MoveFileAside(Path("data.sav")), Path("data.sav.broken-3"));
  EXPECT_EQ(Read("data.sav.broken-1"), "one");
  EXPECT_EQ(Read("data.sav.broken-2"), "older");
  EXPECT_EQ(Read("data.sav.broken-3"), "two");
  EXPECT_FALSE(fs::exists(dir_ / "data.sav"));
  // Moving a file that does not exist yields an empty path.
  EXPECT_EQ(MoveFileAside(Path("data.sav")), "");
}

TEST_F(FileIoTest, CreateFolderAcceptsAnExistingFolderOnly) {
  EXPECT_TRUE(CreateFolder(Path("new")));
  EXPECT_TRUE(fs::is_directory(dir_ / "new"));
  EXPECT_TRUE(CreateFolder(Path("new")));
  Write("file", "x");
  // A path that already holds a regular file counts as failure, and a missing parent is not
  // created.
  EXPECT_FALSE(CreateFolder(Path("file")));
  EXPECT_FALSE(CreateFolder(Path("missing/child")));
}

}  // namespace
}  // namespace qvx
