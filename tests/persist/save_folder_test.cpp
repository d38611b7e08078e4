// Where saves go: the save folder composed from the folder type and the company and game names.
#include "persist/save_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text_codec.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  int type;
  std::string companyUtf8;
  std::string gameUtf8;
  // Expected save folder below the test root; "$game" / "$docs" / "$data" stand for the three bases.
  std::string expected;
};

// Replaces a leading "$game", "$docs" or "$data" token with the real base path and keeps the rest
// of the pattern, so "$data/Company/sav" under root R becomes "R/home/data/Company/sav". The docs
// and data bases are the folders that SaveTestFolder points the XDG variables at.
std::string Expand(const testing::SaveTestFolder& folder, const std::string& pattern) {
  std::string out = pattern;
  const std::pair<std::string, std::string> bases[] = {
      {"$game", folder.game().string()},
      {"$docs", (folder.root() / "home" / "docs").string()},
      {"$data", (folder.root() / "home" / "data").string()},
  };
  // Only a match at position 0 is replaced; a token later in the pattern is left as text.
  for (const auto& [key, value] : bases) {
    if (out.compare(0, key.size(), key) == 0) out = value + out.substr(key.size());
  }
  return out;
}

class SaveFolderTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SaveFolderTable, ComposesTheSaveFolder) {
  const FolderCase& c = GetParam();
  // The fixture comes first so the game folder and XDG variables already point into the test root
  // when the save folder is composed.
  testing::SaveTestFolder folder;
  CSaveFolder saveFolder;
  // The names are converted to CP932 bytes before composing, while the expected path is in UTF-8,
  // which is what the JapaneseNamesBecomeUtf8 case checks.
  saveFolder.SetSaveFolders(Cp932FromUtf8Literal(c.companyUtf8), Cp932FromUtf8Literal(c.gameUtf8), c.type);
  EXPECT_EQ(saveFolder.GetSaveFolder(), Expand(folder, c.expected));
  EXPECT_EQ(saveFolder.GetFolderType(), c.type);
  // Creating the folders works from nothing, and again when they exist.
  EXPECT_TRUE(saveFolder.CreateSaveFolders());
  EXPECT_TRUE(fs::is_directory(saveFolder.GetSaveFolder()));
  EXPECT_TRUE(saveFolder.CreateSaveFolders());
}

// 130 bytes, four more than the 126 that the company part is cut to.
const std::string kLongCompany(130, 'c');

// Type 0 ignores both names. Type 1 uses the documents base, and type 2 or any other value uses
// the data base. An empty name drops its level, and a name that is ".", "..", absolute or holds a
// separator drops only that level. In CutNeverSplitsACharacter, 125 bytes plus a 2-byte character
// make 127, and a cut at 126 would split it, so the whole character goes and 125 bytes remain.
INSTANTIATE_TEST_SUITE_P(
    Folders, SaveFolderTable,
    ::testing::Values(
        FolderCase{"TypeZeroIgnoresNames", 0, "Company", "Game", "$game/sav"},
        FolderCase{"TypeZeroWithoutNames", 0, "", "", "$game/sav"},
        FolderCase{"DocumentsCompanyAndGame", 1, "Company", "Game", "$docs/Company/Game/sav"},
        FolderCase{"DocumentsCompanyOnly", 1, "Company", "", "$docs/Company/sav"},
        FolderCase{"DocumentsGameOnly", 1, "", "Game", "$docs/Game/sav"},
        FolderCase{"DataWithoutNames", 2, "", "", "$data/sav"},
        FolderCase{"DataCompanyAndGame", 2, "Company", "Game", "$data/Company/Game/sav"},
        FolderCase{"OtherTypesUseTheDataFolder", 7, "Company", "Game", "$data/Company/Game/sav"},
        FolderCase{"JapaneseNamesBecomeUtf8", 2, "ソフト会社", "表示ゲーム", "$data/ソフト会社/表示ゲーム/sav"},
        FolderCase{"CompanyCutTo126", 2, kLongCompany, "Game", "$data/" + std::string(126, 'c') + "/Game/sav"},
        FolderCase{"GameCutTo254", 2, "", std::string(300, 'g'), "$data/" + std::string(254, 'g') + "/sav"},
        // 125 single bytes then a double-byte character: the cut may not split it.
        FolderCase{"CutNeverSplitsACharacter", 2, std::string(125, 'c') + "ア", "",
                   "$data/" + std::string(125, 'c') + "/sav"},
        FolderCase{"DotDotIsRefused", 2, "..", "Game", "$data/Game/sav"},
        FolderCase{"DotIsRefused", 2, "Company", ".", "$data/Company/sav"},
        FolderCase{"SlashIsRefused", 2, "a/b", "../../etc", "$data/sav"},
        FolderCase{"BackslashIsRefused", 1, "Company", "a\\b", "$docs/Company/sav"},
        FolderCase{"AbsoluteIsRefused", 1, "/tmp", "", "$docs/sav"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(SaveFolder, ABackslashByteInsideADoubleByteCharacterIsNoSeparator) {
  testing::SaveTestFolder folder;
  // "ソ" is 0x83 0x5C in CP932: its second byte is the backslash code.
  std::string so = Cp932FromUtf8Literal("ソフト");
  // Guards the premise: if the conversion did not give a backslash trail byte, the test would
  // prove nothing.
  ASSERT_EQ(so[1], '\\');
  CSaveFolder saveFolder;
  saveFolder.SetSaveFolders(so, "", 2);
  // The expected path is in UTF-8, so the name was converted back and kept whole rather than split
  // at the backslash byte.
  EXPECT_EQ(saveFolder.GetSaveFolder(), (folder.root() / "home" / "data" / "ソフト" / "sav").string());
}

TEST(SaveFolder, ABrokenDoubleByteCharacterCannotSmuggleASeparator) {
  testing::SaveTestFolder folder;
  CSaveFolder saveFolder;
  // A lead byte followed by '/' is not a character; the '/' must not survive into the path.
  saveFolder.SetSaveFolders(std::string("a\x81/b"), "", 2);
  // The whole company name is dropped, not just the bad bytes, so the path falls back to the base
  // plus "sav".
  EXPECT_EQ(saveFolder.GetSaveFolder(), (folder.root() / "home" / "data" / "sav").string());
}

TEST(SaveFolder, TypeZeroFindsAnExistingFolderWhateverItsCase) {
  testing::SaveTestFolder folder;
  // Removes the lowercase "sav" made by the fixture, so only the upper-case spelling exists and
  // its name must be returned as found.
  fs::remove_all(folder.save());
  fs::create_directories(folder.game() / "SAV");
  CSaveFolder saveFolder;
  saveFolder.SetSaveFolders("", "", 0);
  EXPECT_EQ(saveFolder.GetSaveFolder(), (folder.game() / "SAV").string());
}

TEST(SaveFolder, PartsAreComposedInOrder) {
  testing::SaveTestFolder folder;
  CSaveFolder saveFolder;
  saveFolder.SetSaveFolders("Company", "Game", 1);
  const std::string docs = (folder.root() / "home" / "docs").string();
  // Each accessor returns one more level of the same composed path.
  EXPECT_EQ(saveFolder.GetBaseFolder(), docs);
  EXPECT_EQ(saveFolder.GetCompanyFolder(), docs + "/Company");
  EXPECT_EQ(saveFolder.GetGameFolder(), docs + "/Company/Game");
  EXPECT_EQ(saveFolder.GetSaveFolder(), docs + "/Company/Game/sav");
}

TEST(SaveFolder, CreatingFailsWhenAFileIsInTheWay) {
  testing::SaveTestFolder folder;
  CSaveFolder saveFolder;
  saveFolder.SetSaveFolders("Company", "Game", 2);
  ASSERT_TRUE(saveFolder.CreateSaveFolders());
  // Replaces the Game directory with a one-byte file, so Game/sav cannot be created below it.
  fs::remove_all(folder.root() / "home" / "data" / "Company" / "Game");
  testing::WriteBytes(folder.root() / "home" / "data" / "Company" / "Game", {1});
  EXPECT_FALSE(saveFolder.CreateSaveFolders());
}

TEST(SaveFolder, UserFoldersAreReadWhenTheTypeIsSet) {
  testing::SaveTestFolder folder;
  // Overrides the data base after the fixture set it; the composed path must use the newer value.
  folder.SetEnv("XDG_DATA_HOME", (folder.root() / "elsewhere").string());
  CSaveFolder saveFolder;
  saveFolder.SetSaveFolders("", "Game", 2);
  EXPECT_EQ(saveFolder.GetSaveFolder(), (folder.root() / "elsewhere" / "Game" / "sav").string());
}

}  // namespace
}  // namespace qvx
