/*
 * Tests how data names written with backslashes, mixed case and CP932 text are split, checked and
 * turned into real paths under a base folder, and how the file helpers open and test those paths.
 * A fixture builds a game folder of awkwardly named files. Resolution matches each component
 * without regard to case, keeps missing parts as written, and refuses names that could leave the
 * base folder, logging one error for each. Log output is captured by swapping the global log sink
 * for the lifetime of a capture object.
 */
#include "platform/path_resolver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/log.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using testing::TestGameFolder;

// Creates any missing parent folders and writes one byte, so the file exists and is not empty.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "x";
}

// Collects what was logged while it lives.
class LogCapture {
 public:
  // Keeps only error-level lines. The destructor puts back the sink this one replaced, so nested
  // captures must end in the reverse order of their creation.
  LogCapture() {
    previous_ = SetLogSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::kError) errors.push_back(text);
    });
  }
  ~LogCapture() { SetLogSink(previous_); }
  std::vector<std::string> errors;

 private:
  LogSink previous_;
};

// Both slash kinds split and empty components vanish, so "a\\\\b\\" gives a and b. A 0x5C byte
// right after a CP932 lead byte is a trail byte and does not split.
TEST(SplitDataName, SplitsOutsideDoubleByteCharacters) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"init\\game.xtx", {"init", "game.xtx"}},
      {"a/b\\c", {"a", "b", "c"}},
      {"a\\\\b\\", {"a", "b"}},
      {"\x83\x5c\\x", {"\x83\x5c", "x"}},                              // ソ ends in 0x5C
      {"dir\\\x83\x5c\x95\x5c.txt", {"dir", "\x83\x5c\x95\x5c.txt"}},  // ソ表
      {"a\x83", {"a\x83"}},                                            // a lead byte at the end stays
      {"\xb1\\x", {"\xb1", "x"}},                                      // half-width katakana is one byte
  };
  for (const auto& [name, components] : cases) {
    EXPECT_EQ(SplitDataName(name), components) << name;
  }
}

class PathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Touch(folder_.game() / "Init" / "Game.xtx");
    Touch(folder_.game() / "SPT" / "Project.XTX");
    Touch(folder_.game() / "two" / "data.txt");
    // On a case-sensitive file system this line and the one before it make two distinct files,
    // which the tie-break cases below need.
    Touch(folder_.game() / "two" / "DATA.TXT");
    Touch(folder_.game() / "ソ表" / "a.txt");
    Touch(folder_.game() / "ヂ");  // CP932 0x83 0x61: differs from ア (0x83 0x41) only in a letter's case
    game_ = folder_.game().string();
  }
  std::string In(const std::string& relative) const { return game_ + "/" + relative; }

  TestGameFolder folder_;
  std::string game_;
};

// "Data.Txt" matches both files in two, and DATA.TXT wins because uppercase bytes sort below
// lowercase ones. Case folding leaves trail bytes alone, so 0x83 0x41 does not match the file made
// as 0x83 0x61 and is kept as written.
TEST_F(PathResolverTest, ResolvesComponentsIgnoringCase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"init\\game.xtx", "Init/Game.xtx"},
      {"INIT\\GAME.XTX", "Init/Game.xtx"},
      {"init/game.xtx", "Init/Game.xtx"},
      {".\\init\\.\\game.xtx", "Init/Game.xtx"},
      {"init\\\\game.xtx", "Init/Game.xtx"},
      {"spt\\project.xtx", "SPT/Project.XTX"},
      {"init\\new.xtx", "Init/new.xtx"},           // missing file: kept as written
      {"newDir\\Sub\\x.xtx", "newDir/Sub/x.xtx"},  // missing folder: the rest as written
      {"two\\data.txt", "two/data.txt"},           // an exact match wins
      {"two\\DATA.TXT", "two/DATA.TXT"},
      {"two\\Data.Txt", "two/DATA.TXT"},          // else the lowest-sorting match
      {"\x83\x5c\x95\x5c\\A.TXT", "ソ表/a.txt"},  // 0x5C trail bytes do not split
      {"\x83\x41", "ア"},                         // ア does not match ヂ
      {"\x83\x61", "ヂ"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(ResolveDataPath(name), std::optional<std::string>(In(expected))) << name;
  }
}

// A fresh capture for each name checks that every refusal logs exactly one error. The accepted
// names show that dots and colons are refused only as whole ".." components, leading separators or
// a single-letter drive prefix.
TEST_F(PathResolverTest, RefusesNamesOutsideTheGameFolder) {
  const std::vector<std::string> refused = {
      "",      "\\init\\game.xtx", "/etc/passwd", "C:\\windows", "c:game.xtx",
      "..\\x", "init\\..\\..\\x",  "init\\..",    "init/../x",   "..",
  };
  for (const std::string& name : refused) {
    LogCapture log;
    EXPECT_FALSE(IsSafeDataName(name)) << name;
    EXPECT_EQ(ResolveDataPath(name), std::nullopt) << name;
    EXPECT_EQ(log.errors.size(), 1u) << name;
  }
  for (const char* name : {"init\\game.xtx", "a..b", "...", "ab:c"}) {
    EXPECT_TRUE(IsSafeDataName(name)) << name;
  }
}

TEST_F(PathResolverTest, RefusalLogsNameAsTextNotAsFormat) {
  LogCapture log;
  // The name holds printf directives and a CP932 character. The log must show them literally, with
  // the character converted to UTF-8.
  EXPECT_EQ(ResolveDataPath("..\\%s%n\x83\x5c"), std::nullopt);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("..\\%s%nソ"), std::string::npos) << log.errors[0];
}

TEST_F(PathResolverTest, ResolvesInAnotherBaseFolder) {
  Touch(folder_.root() / "save" / "SysFile.sav");
  std::string base = (folder_.root() / "save").string();
  EXPECT_EQ(ResolveDataPathIn(base, "sysfile.sav"), std::optional<std::string>(base + "/SysFile.sav"));
  // The same refusal holds against any base, so ".." cannot reach a sibling folder.
  EXPECT_EQ(ResolveDataPathIn(base, "..\\game\\init\\game.xtx"), std::nullopt);
}

TEST_F(PathResolverTest, SetGameFolderMovesEveryLookup) {
  SetGameFolder((folder_.game() / "SPT").string());
  EXPECT_EQ(ResolveDataPath("PROJECT.xtx"), std::optional<std::string>(In("SPT/Project.XTX")));
  // Points the global base back at the fixture's folder so it does not keep pointing into SPT.
  SetGameFolder(game_);
}

// --- Opening files ------------------------------------------------------------------------------

TEST_F(PathResolverTest, ExistenceChecksTellFilesFromFolders) {
  struct Case {
    std::string path;
    bool file;
    bool directory;
  };
  const std::vector<Case> cases = {
      {In("Init/Game.xtx"), true, false},
      {In("Init"), false, true},
      {In("missing"), false, false},
      {In("Init/Game.xtx/below"), false, false},
  };
  // A path that runs through a file, such as Init/Game.xtx/below, counts as neither a file nor a
  // folder.
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path;
  }
}

TEST_F(PathResolverTest, OpenFileRefusesFolders) {
  EXPECT_EQ(OpenFile(In("Init"), "rb"), nullptr);
  EXPECT_EQ(OpenFile(In("missing.txt"), "rb"), nullptr);
  std::FILE* file = OpenFile(In("Init/Game.xtx"), "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

// Opening for writing succeeds even without owner write permission. When the process is not root,
// owner write is set afterwards, which shows the permission was added.
TEST_F(PathResolverTest, OpenFileForWritingMakesReadOnlyFileWritable) {
  fs::path path = folder_.game() / "readonly.sav";
  Touch(path);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  std::FILE* file = OpenFile(path.string(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("new", file);
  std::fclose(file);
  std::ifstream in(path);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  // Only a user without override rights (not root) sees the retry; root writes anyway.
  if (::geteuid() != 0) {
    EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  }
}

TEST_F(PathResolverTest, OpenFileForReadingLeavesReadOnlyFileAlone) {
  fs::path path = folder_.game() / "readonly.txt";
  Touch(path);
  fs::permissions(path, fs::perms::owner_read);
  std::FILE* file = OpenFile(path.string(), "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // Opening for reading must not add write permission.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
}  // namespace qvx
