// Loading and saving the system file: damaged files are refused and set aside, short and odd-sized
// blocks, the shipped default, missing files, and saves that fail without touching the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "persist/save_folder.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using testing::GetU32;
using testing::PutU32;
using testing::ReadBytes;
using testing::WriteBytes;

// A saved image with a marker in every block a test looks at.
std::vector<uint8_t> MarkedImage() {
  // Each setter puts a non-default value into a different block. SetInt writes SYSTEM DATA,
  // SetGameWideVariable writes SYSTEMVAR, and the flag calls write MES FLAG, CGFLAG, FILMFLAG
  // (scene replay), VOICEFLAG, MOVIEFLAG and MUSICFLAG. Message speed 4 is chosen because the
  // default is 2, so a test can tell a taken setting from a default one.
  CCommonSystemFile file;
  file.SetInt(sysfile::kWindowX, 55);
  file.SetInt(sysfile::kMessageSpeed, 4);
  file.SetGameWideVariable(0, 1234);
  file.SetMessageRead(0, 3);
  file.SetPictureFlag(0, 5);
  file.SetSceneReplayFlag(0, 6);
  file.SetVoiceHeard(9);
  file.SetMovieFlag(0, 2);
  // One play of track 0 makes its count 1, which RoundTripKeepsEveryBlock and the block-size tests
  // check after loading.
  file.CountMusic(0);
  // Only the in-memory image is returned and nothing is saved, so each test writes these bytes
  // wherever and however damaged it needs.
  return file.Image();
}

// Names are sorted so the result can be compared with a plain vector however the directory
// iterator orders them. Failed-save tests use it to prove no temporary or set-aside file was left.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The name becomes the test's suffix through the name generator passed to
// INSTANTIATE_TEST_SUITE_P, and damage edits the marked image in place before it is written to
// disk.
struct DamageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>*)> damage;
};

class SystemFileDamage : public ::testing::TestWithParam<DamageCase> {};

// For every damage case the same four results must hold. Load returns false with a non-empty
// error, no marker is taken into memory, the bad file is moved to broken-1 unchanged, and a
// default file is written where it was.
TEST_P(SystemFileDamage, IsRefusedSetAsideAndReplacedByDefaults) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  GetParam().damage(&bytes);
  WriteBytes(folder.systemFile(), bytes);

  CCommonSystemFile file;
  EXPECT_FALSE(file.Load(false));
  EXPECT_FALSE(file.LastLoadError().empty());
  // Nothing of the damaged file was taken.
  EXPECT_EQ(file.GetGameWideVariable(0), 0);
  // The marked image stores 4 here, so reading the default 2 proves the settings were not
  // half-taken from the damaged file.
  EXPECT_EQ(file.GetInt(sysfile::kMessageSpeed), 2);
  // The damaged file is kept aside, byte for byte.
  fs::path aside = folder.save() / "sysfile.sav.broken-1";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadBytes(aside), bytes);
  // A fresh default file took its place and loads.
  CCommonSystemFile again;
  EXPECT_TRUE(again.Load(false));
  EXPECT_EQ(again.GetGameWideVariable(0), 0);
  // A counter of 1 shows the replacement file is a fresh default saved exactly once, not a
  // repaired copy of the damaged one.
  EXPECT_EQ(again.GetInt(sysfile::kSaveCounter), 1);
}

// FILE INFO is 64 bytes and holds the block count at offset 32, so resizing to 40 and shrinking
// its size to 32 both leave the count unreadable. MES FLAG's header is cut at 20 bytes. A size of
// 8 is smaller than a block header, and 5000 for the 1056-byte MUSICFLAG runs past the file. The
// last case has the right length of 58432 bytes but no valid layout, so length alone must not
// pass.
INSTANTIATE_TEST_SUITE_P(
    Files, SystemFileDamage,
    ::testing::Values(
        DamageCase{"Empty", [](std::vector<uint8_t>* b) { b->clear(); }},
        DamageCase{"ShorterThanFileInfo", [](std::vector<uint8_t>* b) { b->resize(40); }},
        DamageCase{"CutInsideTheLastBlock", [](std::vector<uint8_t>* b) { b->resize(sysfile::kFileSize - 10); }},
        DamageCase{"CutInsideAHeader", [](std::vector<uint8_t>* b) { b->resize(sysfile::kMesFlagOffset + 20); }},
        DamageCase{"FileInfoTooSmallForTheCount", [](std::vector<uint8_t>* b) { PutU32(b, 0, 32); }},
        DamageCase{"BlockCountZero", [](std::vector<uint8_t>* b) { PutU32(b, 32, 0); }},
        DamageCase{"SizePastTheEnd", [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kMusicFlagOffset, 5000); }},
        DamageCase{"SizeFourGigabytes",
                   [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kSystemDataOffset, 0xFFFFFFFFu); }},
        DamageCase{"SizeBelowTheHeader", [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kSystemVarOffset, 8); }},
        DamageCase{"SizeZero", [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kSystemDataOffset, 0); }},
        DamageCase{"NotASystemFileAtAll", [](std::vector<uint8_t>* b) { b->assign(58432, 'A'); }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The set-aside name takes the first free number: broken-1 is already taken, so the new bad file
// goes to broken-2 and the older copy keeps its bytes.
TEST(SystemFileLoad, AnEarlierBrokenCopyIsNotReplaced) {
  testing::SaveTestFolder folder;
  WriteBytes(folder.save() / "sysfile.sav.broken-1", {1, 2, 3});
  WriteBytes(folder.systemFile(), {9, 9});
  CCommonSystemFile file;
  EXPECT_FALSE(file.Load(false));
  EXPECT_EQ(ReadBytes(folder.save() / "sysfile.sav.broken-1"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes(folder.save() / "sysfile.sav.broken-2"), (std::vector<uint8_t>{9, 9}));
}

// Load must keep one marker per block. The saved bytes are then compared with Image() after Save,
// because Save changes the counter and date in the image before writing.
TEST(SystemFileLoad, RoundTripKeepsEveryBlock) {
  testing::SaveTestFolder folder;
  WriteBytes(folder.systemFile(), MarkedImage());
  CCommonSystemFile file;
  ASSERT_TRUE(file.Load(false));
  EXPECT_EQ(file.GetInt(sysfile::kWindowX), 55);
  EXPECT_EQ(file.GetGameWideVariable(0), 1234);
  EXPECT_TRUE(file.IsMessageRead(0, 3));
  EXPECT_TRUE(file.GetPictureFlag(0, 5));
  EXPECT_TRUE(file.GetSceneReplayFlag(0, 6));
  EXPECT_TRUE(file.IsVoiceHeard(9));
  EXPECT_TRUE(file.GetMovieFlag(0, 2));
  EXPECT_EQ(file.GetMusicCount(0), 1);
  ASSERT_TRUE(file.Save(false));
  std::vector<uint8_t> saved = ReadBytes(folder.systemFile());
  EXPECT_EQ(saved, file.Image());
}

// With the count at 4, only FILE INFO, SYSTEM DATA, MES FLAG and SYSTEMVAR are read. This must
// work both when the later blocks are still in the file and when the file ends after SYSTEMVAR.
TEST(SystemFileLoad, FourBlocksLoadAndTheRestKeepDefaults) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  PutU32(&bytes, 32, 4);
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "file ends after four blocks" : "full-length file");
    std::vector<uint8_t> written = bytes;
    // kCgFlagOffset (35456) is where SYSTEMVAR ends, so the cut file holds exactly the four
    // counted blocks.
    if (cut) written.resize(sysfile::kCgFlagOffset);
    WriteBytes(folder.systemFile(), written);
    CCommonSystemFile file;
    ASSERT_TRUE(file.Load(false)) << file.LastLoadError();
    EXPECT_EQ(file.GetInt(sysfile::kWindowX), 55);  // SYSTEM DATA
    EXPECT_TRUE(file.IsMessageRead(0, 3));          // MES FLAG
    EXPECT_EQ(file.GetGameWideVariable(0), 1234);   // SYSTEMVAR
    EXPECT_FALSE(file.GetPictureFlag(0, 5));        // CGFLAG and after: defaults
    EXPECT_FALSE(file.GetSceneReplayFlag(0, 6));
    EXPECT_FALSE(file.IsVoiceHeard(9));
    EXPECT_FALSE(file.GetMovieFlag(0, 2));
    EXPECT_EQ(file.GetMusicCount(0), 0);
    // The in-memory count is back to the full ten blocks, so the next save writes a standard file.
    EXPECT_EQ(GetU32(file.Image(), 32), 10u);
  }
}

// Builds a file whose block `index` (1..9) has `newSize`: shorter blocks lose their tail, longer ones
// gain zero bytes after their data.
std::vector<uint8_t> WithBlockSize(const std::vector<uint8_t>& image, size_t offset, size_t size, size_t newSize) {
  // First comes everything before the block. Then come the block's first min(size, newSize) bytes,
  // zero-padded up to newSize, with the first u32 of its header rewritten to the new size. Last
  // comes everything after the old block. For example, growing SYSTEMVAR from 544 to 644 keeps its
  // 544 bytes, adds 100 zeros and makes the file 100 bytes longer.
  std::vector<uint8_t> out(image.begin(), image.begin() + offset);
  std::vector<uint8_t> block(image.begin() + offset, image.begin() + offset + std::min(size, newSize));
  block.resize(newSize, 0);
  PutU32(&block, 0, static_cast<uint32_t>(newSize));
  out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), image.begin() + offset + size, image.end());
  return out;
}

TEST(SystemFileLoad, ALongerBlockIsReadUpToItsPlaceAndTheRestStayInStep) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  std::vector<uint8_t> longer =
      WithBlockSize(bytes, sysfile::kSystemVarOffset, sysfile::kSystemVarSize, sysfile::kSystemVarSize + 100);
  // The 100 added bytes get 0xEE, so if the loader read them as the start of CGFLAG the wrong byte
  // would show in the image.
  std::fill(longer.begin() + sysfile::kSystemVarOffset + sysfile::kSystemVarSize,
            longer.begin() + sysfile::kSystemVarOffset + sysfile::kSystemVarSize + 100, 0xEE);
  WriteBytes(folder.systemFile(), longer);
  CCommonSystemFile file;
  ASSERT_TRUE(file.Load(false)) << file.LastLoadError();
  EXPECT_EQ(file.GetGameWideVariable(0), 1234);
  // The excess did not spill into CGFLAG, and the blocks after it were found.
  EXPECT_EQ(file.Image()[sysfile::kCgFlagOffset], bytes[sysfile::kCgFlagOffset]);
  EXPECT_TRUE(file.GetPictureFlag(0, 5));
  EXPECT_EQ(file.GetMusicCount(0), 1);
  // Saved again, the file has its standard size and headers.
  ASSERT_TRUE(file.Save(false));
  std::vector<uint8_t> saved = ReadBytes(folder.systemFile());
  ASSERT_EQ(saved.size(), sysfile::kFileSize);
  // The longer SYSTEMVAR was read into a block of standard size, so its header says 544 again.
  EXPECT_EQ(GetU32(saved, sysfile::kSystemVarOffset), sysfile::kSystemVarSize);
}

TEST(SystemFileLoad, AShorterBlockKeepsDefaultsForItsMissingTail) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  // SYSTEM DATA cut to 128 bytes: the settings from file offset 96 to 191.
  WriteBytes(folder.systemFile(), WithBlockSize(bytes, sysfile::kSystemDataOffset, sysfile::kSystemDataSize, 128));
  CCommonSystemFile file;
  ASSERT_TRUE(file.Load(false)) << file.LastLoadError();
  EXPECT_EQ(file.GetInt(sysfile::kWindowX), 55);      // inside the short block
  EXPECT_EQ(file.GetInt(sysfile::kMessageSpeed), 2);  // beyond it: the default
  EXPECT_EQ(file.GetInt(sysfile::kMusicVolume), 90);
  EXPECT_TRUE(file.IsMessageRead(0, 3));  // the next blocks are in step
  EXPECT_EQ(file.GetGameWideVariable(0), 1234);
  // The in-memory header is restored to the full SYSTEM DATA size, so a later save writes the
  // standard block.
  EXPECT_EQ(GetU32(file.Image(), sysfile::kSystemDataOffset), sysfile::kSystemDataSize);
}

// Names are filled to their last byte with no terminator. The given name is all 0x88, a lead byte
// whose trail byte can also be 0x88, so each pair forms one double-byte character.
TEST(SystemFileLoad, UnterminatedNamesInAFileAreCut) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  std::fill(bytes.begin() + sysfile::kFamilyName, bytes.begin() + sysfile::kFamilyName + 16, 'n');
  std::fill(bytes.begin() + sysfile::kGivenName, bytes.begin() + sysfile::kGivenName + 16, 0x88);  // lead bytes
  std::fill(bytes.begin() + sysfile::kFontName, bytes.begin() + sysfile::kFontName + 256, 'f');
  WriteBytes(folder.systemFile(), bytes);
  CCommonSystemFile file;
  ASSERT_TRUE(file.Load(false));
  EXPECT_EQ(file.GetText(sysfile::kFamilyName, 16), std::string(15, 'n'));
  // Fifteen bytes are usable. Seven 0x88 pairs fill 14 of them, and the fifteenth is a lone lead
  // byte that would need byte 16, so it is dropped.
  EXPECT_EQ(file.GetText(sysfile::kGivenName, 16).size(), 14u);  // seven whole characters
  EXPECT_EQ(file.GetText(sysfile::kFontName, 256), std::string(255, 'f'));
  EXPECT_EQ(file.Image()[sysfile::kFamilyName + 15], 0);
  EXPECT_EQ(file.Image()[sysfile::kGivenName + 15], 0);
  EXPECT_EQ(file.Image()[sysfile::kFontName + 255], 0);
}

// Load(true) on a missing file must show exactly one error box, write a default file and still
// return false. The next Load finds that file and shows nothing. Load(false) on a missing file
// also returns false but shows no box.
TEST(SystemFileLoad, MissingFileShowsTheMessageWritesDefaultsAndReturnsFalse) {
  testing::SaveTestFolder folder;
  testing::MessageBoxRecorder boxes;
  CCommonSystemFile file;
  EXPECT_FALSE(file.Load(true));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "システムファイル:" + SaveFolder().GetSaveFolder() + "\\sysfile.savが見つかりません");
  EXPECT_EQ(boxes.captions[0], "Error");
  ASSERT_TRUE(fs::exists(folder.systemFile()));
  CCommonSystemFile again;
  EXPECT_TRUE(again.Load(true));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(again.GetInt(sysfile::kMessageSpeed), 2);

  // Without showError nothing is shown.
  fs::remove(folder.systemFile());
  CCommonSystemFile quiet;
  EXPECT_FALSE(quiet.Load(false));
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// sysfile.org is used only when sysfile.sav is missing. Loading it returns true and writes
// nothing; the player's file appears only when Save is called.
TEST(SystemFileLoad, TheGamesShippedDefaultServesWhenNoneExists) {
  testing::SaveTestFolder folder;
  WriteBytes(folder.save() / "sysfile.org", MarkedImage());
  CCommonSystemFile file;
  EXPECT_TRUE(file.Load(true));
  EXPECT_EQ(file.GetGameWideVariable(0), 1234);
  // The shipped file is game data: it stays, and the player's own file appears with the next save.
  EXPECT_TRUE(fs::exists(folder.save() / "sysfile.org"));
  EXPECT_FALSE(fs::exists(folder.systemFile()));
  ASSERT_TRUE(file.Save(false));
  CCommonSystemFile again;
  EXPECT_TRUE(again.Load(false));
  EXPECT_EQ(again.GetGameWideVariable(0), 1234);
}

// A bad sysfile.org is neither moved aside nor changed. Load returns false, keeps the defaults and
// writes them as sysfile.sav.
TEST(SystemFileLoad, ADamagedShippedDefaultIsLeftAloneAndDefaultsAreSaved) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  PutU32(&bytes, 32, 0);
  WriteBytes(folder.save() / "sysfile.org", bytes);
  CCommonSystemFile file;
  EXPECT_FALSE(file.Load(false));
  EXPECT_EQ(file.GetGameWideVariable(0), 0);
  EXPECT_EQ(ReadBytes(folder.save() / "sysfile.org"), bytes);
  EXPECT_FALSE(fs::exists(folder.save() / "sysfile.org.broken-1"));
  EXPECT_TRUE(fs::exists(folder.systemFile()));
}

// A directory at the file's path exists but cannot be read. Load falls back to defaults without
// writing over it. Save then moves the whole directory, with its contents, to broken-1 and writes
// a real file that loads back.
TEST(SystemFileLoad, AFileThatCannotBeReadIsNotOverwrittenButSetAsideOnSave) {
  testing::SaveTestFolder folder;
  // A folder where the file should be: it exists, so it is not "missing", yet it cannot be read.
  fs::create_directories(folder.systemFile());
  WriteBytes(folder.systemFile() / "keep", {1});
  CCommonSystemFile file;
  EXPECT_FALSE(file.Load(false));
  EXPECT_EQ(file.GetInt(sysfile::kMessageSpeed), 2);   // running on the defaults
  EXPECT_TRUE(fs::is_directory(folder.systemFile()));  // nothing was written over it yet
  file.SetGameWideVariable(3, 33);
  ASSERT_TRUE(file.Save(false));
  EXPECT_TRUE(fs::exists(folder.save() / "sysfile.sav.broken-1" / "keep"));
  CCommonSystemFile again;
  ASSERT_TRUE(again.Load(false));
  EXPECT_EQ(again.GetGameWideVariable(3), 33);
}

// Every Save increments the counter and stamps the date from the injected clock. The u32 24 bytes
// into the date goes from 1 to 2 after the clock advances, and the first u32 of the saved date is
// the year 2024.
TEST(SystemFileSave, CounterAndDateChangeWithEverySave) {
  testing::SaveTestFolder folder;
  VirtualClock clock;
  ASSERT_TRUE(clock.SetLocalTime(testing::FixedTime(1)));
  CCommonSystemFile file(&clock);
  ASSERT_TRUE(file.Save(false));
  EXPECT_EQ(file.GetInt(sysfile::kSaveCounter), 1);
  EXPECT_EQ(file.GetInt(sysfile::kSaveDateTime + 24), 1);
  clock.Advance(1000);
  ASSERT_TRUE(file.Save(false));
  EXPECT_EQ(file.GetInt(sysfile::kSaveCounter), 2);
  EXPECT_EQ(file.GetInt(sysfile::kSaveDateTime + 24), 2);
  std::vector<uint8_t> saved = ReadBytes(folder.systemFile());
  EXPECT_EQ(GetU32(saved, sysfile::kSaveCounter), 2u);
  EXPECT_EQ(GetU32(saved, sysfile::kSaveDateTime), 2024u);
  EXPECT_EQ(saved, file.Image());
}

// The counter saturates: a save at INT32_MAX leaves it there and does not wrap to a negative
// value.
TEST(SystemFileSave, TheSaveCounterDoesNotOverflow) {
  testing::SaveTestFolder folder;
  CCommonSystemFile file;
  file.SetInt(sysfile::kSaveCounter, INT32_MAX);
  ASSERT_TRUE(file.Save(false));
  EXPECT_EQ(file.GetInt(sysfile::kSaveCounter), INT32_MAX);
}

// A save that fails part-way must return false, report it, and leave both the old file and the image
// in memory as they were.
void ExpectFailedSaveKeepsEverything(const testing::SaveTestFolder& folder, CCommonSystemFile* file,
                                     const std::function<void()>& breakSaving, const std::function<void()>& mend) {
  // The current file is read before anything changes, and one variable is changed so a successful
  // save would give different bytes. mend runs right after Save, before any assertion, so a failed
  // ASSERT cannot leave the file-size limit or the permissions broken for later tests. Comparing
  // the image afterwards shows that the counter and date changes from the failed Save were undone.
  std::vector<uint8_t> old = ReadBytes(folder.systemFile());
  ASSERT_FALSE(old.empty());
  file->SetGameWideVariable(1, 777);
  std::vector<uint8_t> before = file->Image();
  testing::MessageBoxRecorder boxes;
  breakSaving();
  bool saved = file->Save(true);
  mend();
  EXPECT_FALSE(saved);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "システムファイル:" + SaveFolder().GetSaveFolder() + "\\sysfile.savがsaveできませんでした");
  EXPECT_EQ(boxes.captions[0], "Error");
  EXPECT_EQ(ReadBytes(folder.systemFile()), old);
  EXPECT_EQ(file->Image(), before);
  // Only sysfile.sav may remain, so a half-written temporary file or a set-aside copy would fail
  // this check.
  EXPECT_EQ(FolderEntries(folder.save()), std::vector<std::string>{"sysfile.sav"});  // no temporary left
}

TEST(SystemFileSave, AWriteThatRunsOutOfRoomKeepsTheOldFile) {
  testing::SaveTestFolder folder;
  CCommonSystemFile file;
  ASSERT_TRUE(file.Save(false));
  rlimit old{};
  // The old limit is saved so mend can restore it exactly.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  sighandler_t oldHandler = SIG_DFL;
  ExpectFailedSaveKeepsEverything(
      folder, &file,
      [&] {
        // Files may grow to 4 KB only: the write fails part-way (EFBIG), as on a full disk.
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
      },
      [&] {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
      });
}

TEST(SystemFileSave, AFolderThatRefusesNewFilesKeepsTheOldFile) {
  // Root ignores directory write permission, so the failure this test needs would not happen.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  testing::SaveTestFolder folder;
  CCommonSystemFile file;
  ASSERT_TRUE(file.Save(false));
  ExpectFailedSaveKeepsEverything(
      folder, &file, [&] { fs::permissions(folder.save(), fs::perms::owner_read | fs::perms::owner_exec); },
      [&] { fs::permissions(folder.save(), fs::perms::owner_all); });
}

// The save folder path is a regular file here, so Save(true) fails with one error box and must not
// touch those bytes. Counter 0 shows the in-memory counter was not bumped by the failed save.
TEST(SystemFileSave, ASaveFolderThatIsAFileFails) {
  testing::SaveTestFolder folder;
  fs::remove_all(folder.save());
  WriteBytes(folder.save(), {1, 2, 3});
  testing::MessageBoxRecorder boxes;
  CCommonSystemFile file;
  EXPECT_FALSE(file.Save(true));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(ReadBytes(folder.save()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(file.GetInt(sysfile::kSaveCounter), 0);
}

TEST(SystemFileBytes, LoadFromBytesLeavesTheImageAloneWhenRefused) {
  CCommonSystemFile file;
  file.SetGameWideVariable(0, 42);
  std::vector<uint8_t> before = file.Image();
  std::vector<uint8_t> damaged = MarkedImage();
  // FILMFLAG's size is set to 0x7FFFFFFF, far past the file's end, so the data is refused before
  // any block is copied.
  PutU32(&damaged, sysfile::kFilmFlagOffset, 0x7FFFFFFFu);  // runs past the end of the file
  EXPECT_FALSE(file.LoadFromBytes(damaged.data(), damaged.size()));
  // A null pointer with size 0 is refused like any other too-short input.
  EXPECT_FALSE(file.LoadFromBytes(nullptr, 0));
  EXPECT_EQ(file.Image(), before);
  std::vector<uint8_t> good = MarkedImage();
  EXPECT_TRUE(file.LoadFromBytes(good.data(), good.size()));
  EXPECT_EQ(file.GetGameWideVariable(0), 1234);
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

// The fuzz seeds are written by a separate script from its own description of the layout: the good
// ones must load here and the damaged ones must not.
TEST(SystemFileBytes, TheFuzzSeedsLoadOrAreRefusedAsTheirNamesSay) {
  // QVX_SOURCE_DIR must be defined by the build as the source root, since the corpus is read from
  // the source tree. By this table, files named for a bad block id, a bad block name or eleven
  // blocks count as loadable, while truncated files, bad sizes and a zero count do not.
  const std::filesystem::path corpus = std::filesystem::path(QVX_SOURCE_DIR) / "fuzz/corpus/system_file";
  const std::pair<const char*, bool> seeds[] = {
      {"default.sav", true},
      {"four_blocks.sav", true},
      {"four_blocks_full_length.sav", true},
      {"one_block.sav", true},
      {"long_block.sav", true},
      {"short_block.sav", true},
      {"truncated.sav", false},
      {"tiny.sav", false},
      {"bad_block_id.sav", true},
      {"bad_block_name.sav", true},
      {"block_count_eleven.sav", true},
      {"zero_padded_names.sav", true},
      {"size_past_end.sav", false},
      {"size_below_header.sav", false},
      {"block_count_zero.sav", false},
  };
  for (auto [name, good] : seeds) {
    std::vector<uint8_t> bytes = testing::ReadBytes(corpus / name);
    ASSERT_FALSE(bytes.empty()) << name;
    CCommonSystemFile file;
    EXPECT_EQ(file.LoadFromBytes(bytes.data(), bytes.size()), good) << name << ": " << file.LastLoadError();
  }
  std::vector<uint8_t> bytes = testing::ReadBytes(corpus / "default.sav");
  CCommonSystemFile file;
  ASSERT_TRUE(file.LoadFromBytes(bytes.data(), bytes.size()));
  // These values come from the script's default seed, not from the engine's defaults, so they show
  // the script's layout matches this loader.
  EXPECT_EQ(file.GetGameWideVariable(1), -2);
  EXPECT_EQ(file.GetMusicCount(0), 9999);
  EXPECT_EQ(Cp932ToUtf8(file.GetText(sysfile::kFamilyName, sysfile::kNameSize)), "テスト");
  // Apart from the date, the script's default file is the engine's own.
  CCommonSystemFile engine;
  // Bytes 96 to 127, the save date, are skipped. Bytes 0 to 95 and 128 to 287 must equal a fresh
  // engine image.
  std::vector<uint8_t> a(bytes.begin() + 128, bytes.begin() + 288);
  std::vector<uint8_t> b(engine.Image().begin() + 128, engine.Image().begin() + 288);
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 96),
            std::vector<uint8_t>(engine.Image().begin(), engine.Image().begin() + 96));
}

}  // namespace
}  // namespace qvx
