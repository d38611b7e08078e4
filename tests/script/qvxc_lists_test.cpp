// The lists a project build makes beside its scripts, read back the way the engine reads them: the
// names, ids and numbers agree with the scripts by construction.
#include <gtest/gtest.h>

#include <cstring>

#include "base/name_list.h"
#include "qvxc_support.h"
#include "script/scene_table.h"
#include "script/script_lists.h"

namespace qvx::testing {
namespace {

// Works on a copy. When masked, each byte is XORed with kListMask before parsing. A parse failure
// is recorded by EXPECT, but the list is still returned, so later checks report too.
CNameList ReadList(const std::string& bytes, bool masked) {
  std::string plain = bytes;
  if (masked) {
    for (char& c : plain) c = static_cast<char>(c ^ kListMask);
  }
  CNameList list;
  EXPECT_TRUE(list.LoadFromBytes(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
  return list;
}

// The count is the highest number plus one, 5 + 1 = 6. Gaps such as 1 hold kUnnamedVariableToken,
// and names are stored in CP932.
TEST(QvxcListsTest, VariableNamesSitAtTheirNumbersMasked) {
  ListSourceResult result = MakeVariableNameList({{0, "systemyear"}, {3, "残り日数"}, {5, "score"}});
  ASSERT_TRUE(result.ok) << result.error;
  // The plain name must not appear in the masked bytes.
  EXPECT_EQ(result.bytes.find("systemyear"), std::string::npos);  // masked on disk
  CNameList list = ReadList(result.bytes, true);
  ASSERT_EQ(list.GetCount(), 6);
  EXPECT_STREQ(list.GetToken(0), "systemyear");
  EXPECT_STREQ(list.GetToken(1), kUnnamedVariableToken);
  EXPECT_EQ(std::string(list.GetToken(3)), Cp932("残り日数"));
  EXPECT_EQ(list.FindExact(Cp932("残り日数")), 3);
  EXPECT_EQ(list.FindExact("score"), 5);
}

// FindToken positions halved give 0, 1 and 2 in list order, so each name takes two slots in the
// list.
TEST(QvxcListsTest, FunctionIdsAreTheirPositionHalved) {
  ListSourceResult result = MakeNamePairList({"stopf5", "layer", "notice"});
  ASSERT_TRUE(result.ok);
  CNameList list = ReadList(result.bytes, false);
  EXPECT_EQ(list.FindToken("stopf5") / 2, 0);
  EXPECT_EQ(list.FindToken("layer") / 2, 1);
  EXPECT_EQ(list.FindToken("notice") / 2, 2);
}

// As with names, the count is highest number plus one, 102 + 1 = 103. Each value is decimal text,
// and every unset number holds "0".
TEST(QvxcListsTest, InitialValuesSitAtTheirNumbers) {
  ListSourceResult result = MakeVariableInitList({{100, 7}, {102, -3}});
  ASSERT_TRUE(result.ok);
  CNameList list = ReadList(result.bytes, false);
  ASSERT_EQ(list.GetCount(), 103);
  EXPECT_STREQ(list.GetToken(99), "0");
  EXPECT_STREQ(list.GetToken(100), "7");
  EXPECT_STREQ(list.GetToken(101), "0");
  EXPECT_STREQ(list.GetToken(102), "-3");
}

// Packs the given words in host byte order, as the scene table bytes are compared and decoded
// below.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.begin(), bytes.size());
  return bytes;
}

// The expected words trace as follows. 44 is the byte length of the 11 words, followed by 2 groups
// and 2 records in group 0. The first record has script 2 and 2 parts: 1 is entry 0 seen, and -4
// is entry 3 not seen. Then -1 is marked script 1 with 1 part, where 2 is entry 1 seen. The last 0
// is the empty group 1.
TEST(QvxcListsTest, SceneTableWritesAndReadsBack) {
  SceneTable table;
  table.groups.push_back({SceneRecord{2, false, {{0, true}, {3, false}}}, SceneRecord{1, true, {{1, true}}}});
  table.groups.push_back({});
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeSceneTable(table, &bytes, &error)) << error;
  EXPECT_EQ(bytes, Words({44, 2, 2, 2, 2, 1, -4, -1, 1, 2, 0}));
  SceneTable back;
  ASSERT_TRUE(DecodeSceneTable(bytes, &back, &error)) << error;
  ASSERT_EQ(back.groups.size(), 2u);
  ASSERT_EQ(back.groups[0].size(), 2u);
  EXPECT_EQ(back.groups[0][0].script, 2);
  EXPECT_FALSE(back.groups[0][0].marked);
  EXPECT_EQ(back.groups[0][0].parts[1].entry, 3);
  EXPECT_FALSE(back.groups[0][0].parts[1].seenMark);
  EXPECT_TRUE(back.groups[0][1].marked);
  EXPECT_EQ(back.groups[0][1].script, 1);
  EXPECT_TRUE(back.groups[1].empty());
}

// Following that layout, a marked script 0 and a negative entry have no stored form, so encoding
// fails.
TEST(QvxcListsTest, SceneTableRefusesWhatItCannotStore) {
  std::vector<uint8_t> bytes;
  std::string error;
  SceneTable markedFirst;
  markedFirst.groups.push_back({SceneRecord{0, true, {}}});
  EXPECT_FALSE(EncodeSceneTable(markedFirst, &bytes, &error));
  SceneTable negativeEntry;
  negativeEntry.groups.push_back({SceneRecord{1, false, {{-1, true}}}});
  EXPECT_FALSE(EncodeSceneTable(negativeEntry, &bytes, &error));
}

// Encoded scene table bytes that must fail to decode, with a part of the expected reason.
struct DamagedScene {
  std::vector<uint8_t> bytes;
  const char* message;
};

class DamagedSceneTableTest : public ::testing::TestWithParam<DamagedScene> {};

TEST_P(DamagedSceneTableTest, IsRefusedWithItsReason) {
  SceneTable table;
  table.groups.resize(1);
  std::string error;
  EXPECT_FALSE(DecodeSceneTable(GetParam().bytes, &table, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  // On failure the output table keeps its one pre-sized group.
  EXPECT_EQ(table.groups.size(), 1u);  // untouched
}

// Read against the layout above, {8, 2, 0} claims 2 groups but holds only one count. {12, 1, 1000}
// and {20, 1, 1, 3, 9} claim more records or parts than the bytes hold. A part word of 0 names no
// entry. INT32_MIN as a script word is out of range.
INSTANTIATE_TEST_SUITE_P(Table, DamagedSceneTableTest,
                         ::testing::Values(DamagedScene{Words({4}), "shorter than its header"},
                                           DamagedScene{Words({8, -1}), "negative group count"},
                                           DamagedScene{Words({8, 2, 0}), "past the end"},
                                           DamagedScene{Words({12, 1, 1000}), "does not fit"},
                                           DamagedScene{Words({20, 1, 1, 3, 9}), "does not fit"},
                                           DamagedScene{Words({20, 1, 1, 3, 1, 0}), "has no entry"},
                                           DamagedScene{Words({20, 1, 1, INT32_MIN, 0}), "out of range"}));

// The sample project's lists agree with its scripts.
TEST(QvxcListsTest, AProjectBuildIsConsistentByConstruction) {
  GameProject project;
  CompileErrors errors;
  ASSERT_TRUE(ParseGameProject(R"(
script sys
script chapter1
script chapter2
var 0 systemyear
var 150 route = 3
function stopf5
function setscene
command selectplace
group {
  scene chapter2 marked: intro, nomark ending
}
group {
  scene chapter1: only
}
)",
                               "game.qvp", &project, &errors))
      << FormatErrors(errors);
  // Sources are keyed by file name, the form the reader is asked for.
  std::map<std::string, std::string> sources = {
      {"sys.qvs", "route = 1\ncall_script \"chapter2\"\nend title\n"},
      {"chapter1.qvs", "entry only:\nfunc setscene(1)\nend scene\n"},
      {"chapter2.qvs", "entry intro:\nroute = 4\nend scene\nentry ending:\nroute = 5\nend scene\n"},
  };
  // Reports the name unchanged as the shown name, and returns false for any file not in the map.
  SourceReader reader = [&](const std::string& name, std::string* text, std::string* shown) {
    *shown = name;
    if (sources.count(name) == 0) return false;
    *text = sources[name];
    return true;
  };
  std::vector<BuiltFile> files;
  ASSERT_TRUE(BuildGameProject(project, reader, &files, &errors)) << FormatErrors(errors);
  std::map<std::string, std::string> byName;
  for (const BuiltFile& file : files) byName[file.dataName] = std::string(file.bytes.begin(), file.bytes.end());
  // Each of the three scripts and the six lists and tables must be built exactly once.
  for (const char* name : {"spt\\sys.spt", "spt\\chapter1.spt", "spt\\chapter2.spt", "spt\\project.xtx", "spt\\var.fxf",
                           "spt\\function.xtx", "spt\\command.xtx", "spt\\varinitdata.xtx", "spt\\scene.dat"}) {
    EXPECT_EQ(byName.count(name), 1u) << name;
  }

  CNameList scripts = ReadList(byName["spt\\project.xtx"], false);
  CNameList variables = ReadList(byName["spt\\var.fxf"], true);
  CNameList functions = ReadList(byName["spt\\function.xtx"], false);
  CNameList inits = ReadList(byName["spt\\varinitdata.xtx"], false);
  // The number and initial value come from "var 150 route = 3", not from the scripts' own
  // assignments.
  EXPECT_EQ(variables.FindExact("route"), 150);
  EXPECT_STREQ(inits.GetToken(150), "3");

  SceneTable scenes;
  std::string error;
  const std::string& sceneBytes = byName["spt\\scene.dat"];
  ASSERT_TRUE(
      DecodeSceneTable(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sceneBytes.data()), sceneBytes.size()),
                       &scenes, &error))
      << error;
  ASSERT_EQ(scenes.groups.size(), 2u);
  const SceneRecord& scene = scenes.groups[0][0];
  // A scene's script number is that script's position in project.xtx.
  EXPECT_EQ(scene.script, scripts.FindToken("chapter2"));
  EXPECT_TRUE(scene.marked);
  ASSERT_EQ(scene.parts.size(), 2u);
  // "nomark ending" gives the second part a cleared seen mark, while the scene itself is marked.
  EXPECT_FALSE(scene.parts[1].seenMark);
  EXPECT_EQ(scenes.groups[1][0].script, scripts.FindToken("chapter1"));

  // The scene's parts are the entries JumpToEntry reaches in that script.
  RecordingCallback callback;
  CExecScript exec(&callback);
  const std::string& chapter2 = byName["spt\\chapter2.spt"];
  exec.LoadFromBytes("spt\\chapter2.spt",
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(chapter2.data()), chapter2.size()));
  // parts[1] is the id of "ending". Running from it sets route to 5 rather than the 4 set after
  // "intro", which shows the id reaches that entry.
  ASSERT_TRUE(exec.JumpToEntry(scene.parts[1].entry));
  exec.Run(-1);
  EXPECT_EQ(callback.vars[150], 5);

  // The function id in the compiled call is the name's position in function.xtx halved.
  const std::string& chapter1 = byName["spt\\chapter1.spt"];
  exec.LoadFromBytes("spt\\chapter1.spt",
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(chapter1.data()), chapter1.size()));
  exec.Run(-1);
  ASSERT_FALSE(callback.calls.empty());
  // The recorded call code is the function id the compiler chose, and it must equal the name's
  // position in function.xtx halved.
  EXPECT_EQ(callback.calls.back().code, functions.FindToken("setscene") / 2);
}

}  // namespace
}  // namespace qvx::testing
