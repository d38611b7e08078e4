// Loading scripts from the game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/path_resolver.h"
#include "script/exec_script.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::RecordingCallback;
namespace fs = std::filesystem;

// Gives each test its own empty game folder with an spt subfolder, then puts the previous game
// folder back afterwards. Scripts are therefore read only from files the test writes.
class ScriptLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved so TearDown can restore it for later tests.
    previous_ = GetGameFolder();
    folder_ = testing::MakeTestFolder("qvx_script_load");
    // Clears anything left from an earlier run before recreating the folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "spt");
    SetGameFolder(folder_.string());
  }
  void TearDown() override {
    SetGameFolder(previous_);
    fs::remove_all(folder_);
  }
  void Write(const std::string& file, const ScriptAssembler& script) {
    std::vector<uint8_t> bytes = script.FinishFile();
    std::ofstream out(folder_ / "spt" / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A script that sets variable 150 to value and ends the scene, so the value read afterwards
  // tells which file ran.
  static ScriptAssembler Setting(int32_t value) {
    ScriptAssembler script;
    script.Statement(script.Expression({Var(150), Num(value), ExprOp::kAssign}));
    script.EndScene();
    return script;
  }

  fs::path folder_;
  std::string previous_;
};

// The file on disk is Main.spt, while the name asked for is lower case and uses a backslash
// separator.
TEST_F(ScriptLoadTest, LoadsByDataNameIgnoringCase) {
  Write("Main.spt", Setting(1));
  RecordingCallback game;
  CExecScript exec(&game, 64);
  ASSERT_TRUE(exec.Load("spt\\main.spt"));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 1);
}

// A second Load of the same name, in another letter case, keeps the loaded words and only sets the
// position back to 0. Variable 150 stays 1 although the file now sets 2.
TEST_F(ScriptLoadTest, LoadingTheLoadedNameAgainOnlyRewinds) {
  Write("a.spt", Setting(1));
  RecordingCallback game;
  CExecScript exec(&game, 64);
  ASSERT_TRUE(exec.Load("spt\\a.spt"));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  Write("a.spt", Setting(2));  // changed on disk: not read again
  ASSERT_TRUE(exec.Load("SPT\\A.SPT"));
  EXPECT_EQ(exec.GetPosition(), 0);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 1);
}

// ア (0x83 0x41) and ヂ (0x83 0x61) differ only in a second byte that looks like a letter: they name
// two scripts, and loading one after the other reads the second.
TEST_F(ScriptLoadTest, NamesDifferingInASecondByteAreDifferentScripts) {
  Write("ア.spt", Setting(1));
  Write("ヂ.spt", Setting(2));
  RecordingCallback game;
  CExecScript exec(&game, 64);
  // These escapes are the same two-byte names as the files written above.
  ASSERT_TRUE(exec.Load("spt\\\x83\x41.spt"));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 1);
  ASSERT_TRUE(exec.Load("spt\\\x83\x61.spt"));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 2);
  // The name is kept as it was passed in.
  EXPECT_EQ(exec.GetName(), "spt\\\x83\x61.spt");
}

// A failed load keeps the name and position of any script loaded before, and records the error.
// The failure is not remembered, so the same name is tried again on the next Load.
TEST_F(ScriptLoadTest, FailedLoadLeavesTheInterpreterAsItWasAndIsRetried) {
  Write("a.spt", Setting(1));
  RecordingCallback game;
  CExecScript exec(&game, 64);
  EXPECT_FALSE(exec.Load("spt\\missing.spt"));
  EXPECT_FALSE(exec.IsLoaded());
  EXPECT_EQ(exec.Run(), kRunStopped);
  ASSERT_TRUE(exec.Load("spt\\a.spt"));
  int position = exec.GetPosition();
  EXPECT_FALSE(exec.Load("spt\\missing.spt"));
  EXPECT_EQ(std::string(exec.GetErrors().GetLast()), "Script File not found:spt\\missing.spt");
  EXPECT_EQ(exec.GetName(), "spt\\a.spt");
  EXPECT_EQ(exec.GetPosition(), position);
  // The retry does not count as already loaded.
  EXPECT_FALSE(exec.Load("spt\\missing.spt"));
  // Once the file exists it loads.
  Write("missing.spt", Setting(3));
  ASSERT_TRUE(exec.Load("spt\\missing.spt"));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 3);
}

// A name climbing out with "..", an absolute path, a 300-byte name and an empty name are all
// refused, and nothing gets loaded.
TEST_F(ScriptLoadTest, NamesOutsideTheGameFolderOrTooLongAreRefused) {
  Write("a.spt", Setting(1));
  RecordingCallback game;
  CExecScript exec(&game, 64);
  EXPECT_FALSE(exec.Load("spt\\..\\..\\a.spt"));
  EXPECT_FALSE(exec.Load("/etc/passwd"));
  EXPECT_FALSE(exec.Load(std::string(300, 'a')));
  EXPECT_FALSE(exec.Load(""));
  EXPECT_FALSE(exec.IsLoaded());
}

// 3000 increments make a much larger file than other tests use. After loading, the capacity
// exceeds the word count and all 3000 increments run, so the whole file was read.
TEST_F(ScriptLoadTest, LargeFileGrowsTheBufferAndLoadsWhole) {
  ScriptAssembler script;
  for (int i = 0; i < 3000; ++i) script.Statement(script.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
  script.EndScene();
  Write("big.spt", script);
  RecordingCallback game;
  CExecScript exec(&game, 1024);
  ASSERT_TRUE(exec.Load("spt\\big.spt"));
  EXPECT_GT(exec.GetCapacity(), exec.GetCount());
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 3000);
}

}  // namespace
}  // namespace qvx
