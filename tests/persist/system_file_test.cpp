// The system file image: block layout, defaults, flag layout and bounds, counters, names, settings
// access and the installation id.
#include "persist/system_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

using testing::GetU32;

// Every set bit of a block's bit array, as bit numbers.
std::vector<int64_t> SetBits(const std::vector<uint8_t>& image, size_t blockOffset, size_t blockSize) {
  // Bits are numbered from the first byte after the block header, least significant bit first. For
  // example, byte 1 with value 0x04 gives bit 10. blockSize must be at least kBlockHeaderSize, or
  // the loop bound underflows.
  std::vector<int64_t> bits;
  for (size_t byte = 0; byte < blockSize - sysfile::kBlockHeaderSize; ++byte) {
    uint8_t value = image[blockOffset + sysfile::kBlockHeaderSize + byte];
    for (int bit = 0; bit < 8; ++bit) {
      if (value & (1u << bit)) bits.push_back(static_cast<int64_t>(byte) * 8 + bit);
    }
  }
  return bits;
}

// Each block starts where the last one ends, as in 64 + 2048 = 2112, and the last ends at 57376 +
// 1056 = 58432, the image size. Every header holds the size, the id, two zero words and a 16-byte
// name padded with spaces. Ids 2 to 4 are not used.
TEST(SystemFileImage, BlocksLieBackToBackWithTheirHeaders) {
  struct Block {
    size_t offset, size;
    uint32_t id;
    const char* name;
  };
  const Block blocks[] = {
      {0, 64, 0, "FILE INFO      "},        {64, 2048, 1, "SYSTEM DATA    "},     {2112, 32800, 5, "MES FLAG       "},
      {34912, 544, 6, "SYSTEMVAR      "},   {35456, 1312, 7, "CGFLAG         "},  {36768, 2080, 8, "SCENEFLAG      "},
      {38848, 16416, 9, "FILMFLAG       "}, {55264, 1056, 10, "VOICEFLAG      "}, {56320, 1056, 11, "MOVIEFLAG      "},
      {57376, 1056, 12, "MUSICFLAG      "},
  };
  CCommonSystemFile file;
  const std::vector<uint8_t>& image = file.Image();
  ASSERT_EQ(image.size(), 58432u);
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.name);
    EXPECT_EQ(GetU32(image, block.offset), block.size);
    EXPECT_EQ(GetU32(image, block.offset + 4), block.id);
    EXPECT_EQ(GetU32(image, block.offset + 8), 0u);
    EXPECT_EQ(GetU32(image, block.offset + 12), 0u);
    // The name is compared as 16 raw bytes, since it is padded with spaces and has no terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + block.offset + 16), 16),
              std::string(block.name, 16));
  }
  // The count sits at offset 32, the first word after FILE INFO's 32-byte header.
  EXPECT_EQ(GetU32(image, 32), 10u);  // block count
}

// Reset takes the date from the clock given to SetClock, which is why offset 96 holds the year
// 2024. The list pairs file offsets with defaults, including four words after 1920. Names start
// empty and the font name is stored in CP932.
TEST(SystemFileImage, ResetWritesTheDefaultSettings) {
  VirtualClock clock;
  ASSERT_TRUE(clock.SetLocalTime(testing::FixedTime(9)));
  CCommonSystemFile file;
  file.SetClock(&clock);
  file.Reset();
  const std::pair<size_t, int32_t> expected[] = {
      {96, 2024}, {100, 5},  {104, 17}, {108, 5},           {112, 12},          {116, 34},          {120, 9},
      {124, 250}, {128, 0},  {132, 0},  {136, 800},         {140, 600},         {144, 16},          {148, 0},
      {156, 0},   {160, 30}, {164, 70}, {168, 60},          {172, 80},          {176, 60},          {180, 80},
      {184, 70},  {188, 80}, {192, 1},  {196, 1},           {200, 2},           {204, 0},           {240, 90},
      {244, 90},  {248, 90}, {252, 90}, {256, 1},           {260, 1},           {264, 1},           {268, 1},
      {272, 0},   {276, 90}, {280, 1},  {1920 + 4 * 19, 0}, {1920 + 4 * 20, 2}, {1920 + 4 * 21, 0}, {1920 + 4 * 22, 2},
  };
  for (auto [offset, value] : expected) {
    EXPECT_EQ(file.GetInt(offset), value) << "offset " << offset;
  }
  EXPECT_EQ(Cp932ToUtf8(file.GetText(sysfile::kFontName, sysfile::kFontNameSize)), "ＭＳ ゴシック");
  EXPECT_EQ(file.GetText(sysfile::kFamilyName, sysfile::kNameSize), "");
  EXPECT_EQ(file.GetText(sysfile::kGivenName, sysfile::kNameSize), "");
}

struct LayoutCase {
  int scripts;
  int pictureLists;
  int messagePerScript;
  int scenePerScript;
  int picturePerList;
  int moviePerGroup;
};

class SystemFileLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// ComputeFlagLayout must run after the counts are set, and the movie groups always number the same
// as the picture lists.
TEST_P(SystemFileLayoutTable, CountsGiveTheFlagsPerGroup) {
  const LayoutCase& c = GetParam();
  CCommonSystemFile file;
  file.SetScriptCount(c.scripts);
  file.SetPictureListCount(c.pictureLists);
  file.ComputeFlagLayout();
  const SystemFileLayout& layout = file.GetLayout();
  EXPECT_EQ(layout.messageFlagsPerScript, c.messagePerScript);
  EXPECT_EQ(layout.sceneFlagsPerScript, c.scenePerScript);
  EXPECT_EQ(layout.pictureFlagsPerList, c.picturePerList);
  EXPECT_EQ(layout.movieFlagsPerGroup, c.moviePerGroup);
  EXPECT_EQ(layout.movieGroupCount, layout.pictureListCount);
}

// Each flag is set on a freshly reset image. Exactly one bit may then be set, at group × perGroup
// + item. For example, with 64 scripts and 4096 messages per script, message (1, 0) is bit 4096.
TEST_P(SystemFileLayoutTable, FlagOfGroupAndItemIsTheBitGroupTimesPerGroupPlusItem) {
  const LayoutCase& c = GetParam();
  CCommonSystemFile file;
  file.SetScriptCount(c.scripts);
  file.SetPictureListCount(c.pictureLists);
  file.ComputeFlagLayout();
  const SystemFileLayout& layout = file.GetLayout();
  struct Array {
    const char* name;
    size_t offset, size;
    int groups, perGroup;
    std::function<void(int, int)> set;
    std::function<bool(int, int)> get;
  };
  const Array arrays[] = {
      {"message", sysfile::kMesFlagOffset, sysfile::kMesFlagSize, layout.scriptCount, layout.messageFlagsPerScript,
       [&](int g, int i) { file.SetMessageRead(g, i); }, [&](int g, int i) { return file.IsMessageRead(g, i); }},
      {"scene", sysfile::kFilmFlagOffset, sysfile::kFilmFlagSize, layout.scriptCount, layout.sceneFlagsPerScript,
       [&](int g, int i) { file.SetSceneReplayFlag(g, i); },
       [&](int g, int i) { return file.GetSceneReplayFlag(g, i); }},
      {"picture", sysfile::kCgFlagOffset, sysfile::kCgFlagSize, layout.pictureListCount, layout.pictureFlagsPerList,
       [&](int g, int i) { file.SetPictureFlag(g, i); }, [&](int g, int i) { return file.GetPictureFlag(g, i); }},
      {"movie", sysfile::kMovieFlagOffset, sysfile::kMovieFlagSize, layout.movieGroupCount, layout.movieFlagsPerGroup,
       [&](int g, int i) { file.SetMovieFlag(g, i); }, [&](int g, int i) { return file.GetMovieFlag(g, i); }},
  };
  for (const Array& array : arrays) {
    SCOPED_TRACE(array.name);
    // Every group fits in the block.
    EXPECT_LE(int64_t{array.groups} * array.perGroup, static_cast<int64_t>(array.size - sysfile::kBlockHeaderSize) * 8);
    // The cases are the first flag, the first flag of the second group and the last flag of all.
    // The second is skipped when there is only one group.
    const std::pair<int, int> flags[] = {{0, 0}, {1, 0}, {array.groups - 1, array.perGroup - 1}};
    for (auto [group, item] : flags) {
      if (group >= array.groups) continue;
      file.Reset();
      EXPECT_FALSE(array.get(group, item));
      array.set(group, item);
      EXPECT_TRUE(array.get(group, item));
      std::vector<int64_t> bits = SetBits(file.Image(), array.offset, array.size);
      ASSERT_EQ(bits.size(), 1u);
      EXPECT_EQ(bits[0], int64_t{group} * array.perGroup + item) << "group " << group << " item " << item;
    }
  }
}

// The message block is always filled: 64 × 4096 and 4 × 65536 are both 262144. One script gives
// the same 131072 as two because of the clamp to 2. 1000 scripts are clamped to 256, giving 256 ×
// 1024. Scenes get half as many per script as messages.
INSTANTIATE_TEST_SUITE_P(Counts, SystemFileLayoutTable,
                         ::testing::Values(
                             // scripts (clamped to 2..256; R = next of 4..256), lists (Q = next of 5..320; M = C)
                             LayoutCase{1, 1, 131072, 65536, 8192, 8192}, LayoutCase{2, 2, 131072, 65536, 4096, 4096},
                             LayoutCase{3, 3, 65536, 32768, 2048, 2720}, LayoutCase{4, 20, 65536, 32768, 512, 384},
                             LayoutCase{64, 21, 4096, 2048, 256, 384}, LayoutCase{65, 256, 2048, 1024, 32, 32},
                             LayoutCase{256, 20, 1024, 512, 512, 384}, LayoutCase{1000, 1000, 1024, 512, 32, 32}));

TEST(SystemFileImage, MessageFlagOneZeroWithSixtyFourScriptsIsBit4096) {
  CCommonSystemFile file;
  file.SetScriptCount(64);
  file.ComputeFlagLayout();
  file.SetMessageRead(1, 0);
  // Bit 4096 is bit 0 of word 128.
  EXPECT_EQ(GetU32(file.Image(), sysfile::kMesFlagOffset + 32 + 128 * 4), 1u);
}

// Every out-of-range index must be ignored on set and read as false or 0, so the image ends byte
// for byte as it began. Group 3 is one past the last of 3 scripts, and group 21 one past the last
// of 21 lists.
TEST(SystemFileImage, FlagsOutsideTheirBoundsChangeNothing) {
  CCommonSystemFile file;
  file.SetScriptCount(3);
  file.SetPictureListCount(21);
  file.ComputeFlagLayout();
  const SystemFileLayout& l = file.GetLayout();
  const std::vector<uint8_t> before = file.Image();
  const std::pair<int, int> messageCases[] = {
      {-1, 0}, {0, -1}, {3, 0}, {0, l.messageFlagsPerScript}, {INT32_MAX, INT32_MAX}, {INT32_MIN, 0}};
  for (auto [g, i] : messageCases) {
    file.SetMessageRead(g, i);
    // The scene array has fewer flags per script than the message array, so its own bound is used
    // to keep this case just outside scene's range.
    file.SetSceneReplayFlag(g, i == l.messageFlagsPerScript ? l.sceneFlagsPerScript : i);
    EXPECT_FALSE(file.IsMessageRead(g, i));
  }
  const std::pair<int, int> pictureCases[] = {
      {-1, 0}, {0, -1}, {21, 0}, {0, l.pictureFlagsPerList}, {INT32_MAX, INT32_MAX}};
  for (auto [g, i] : pictureCases) {
    file.SetPictureFlag(g, i);
    file.SetMovieFlag(g, i == l.pictureFlagsPerList ? l.movieFlagsPerGroup : i);
    EXPECT_FALSE(file.GetPictureFlag(g, i));
  }
  // Voice and music have 256 entries, so 256 is the first bad index. Game-wide variables stop at
  // 100, which is checked on its own below.
  for (int k : {-1, 256, INT32_MAX, INT32_MIN}) {
    file.SetVoiceHeard(k);
    file.CountMusic(k);
    file.SetGameWideVariable(k, 5);
    EXPECT_FALSE(file.IsVoiceHeard(k));
    EXPECT_FALSE(file.IsMusicHeard(k));
    EXPECT_EQ(file.GetMusicCount(k), 0);
  }
  file.SetGameWideVariable(100, 5);
  EXPECT_EQ(file.GetGameWideVariable(100), 0);
  EXPECT_EQ(file.Image(), before);
}

// Voice entries and music entries are each one 32-bit word per index after the header. A voice
// entry is set to 1 when heard, while a music entry counts plays, so two plays give 2 and
// IsMusicHeard is true for any count above zero.
TEST(SystemFileImage, VoiceAndMusicEntries) {
  CCommonSystemFile file;
  file.SetVoiceHeard(255);
  EXPECT_TRUE(file.IsVoiceHeard(255));
  EXPECT_FALSE(file.IsVoiceHeard(254));
  EXPECT_EQ(GetU32(file.Image(), sysfile::kVoiceFlagOffset + 32 + 255 * 4), 1u);
  file.CountMusic(7);
  file.CountMusic(7);
  EXPECT_EQ(file.GetMusicCount(7), 2);
  EXPECT_TRUE(file.IsMusicHeard(7));
  EXPECT_FALSE(file.IsMusicHeard(8));
  EXPECT_EQ(GetU32(file.Image(), sysfile::kMusicFlagOffset + 32 + 7 * 4), 2u);
}

TEST(SystemFileImage, MusicPlayCountStopsAt9999) {
  CCommonSystemFile file;
  // 10010 calls go past the cap, and the count stays at 9999.
  for (int i = 0; i < 10010; ++i) file.CountMusic(0);
  EXPECT_EQ(file.GetMusicCount(0), 9999);
}

TEST(SystemFileImage, GameWideVariablesFillTheFirstHundredEntries) {
  CCommonSystemFile file;
  file.SetGameWideVariable(0, -7);
  file.SetGameWideVariable(99, 123456);
  EXPECT_EQ(file.GetGameWideVariable(0), -7);
  EXPECT_EQ(file.GetGameWideVariable(99), 123456);
  EXPECT_EQ(static_cast<int32_t>(GetU32(file.Image(), sysfile::kSystemVarOffset + 32)), -7);
  EXPECT_EQ(GetU32(file.Image(), sysfile::kSystemVarOffset + 32 + 99 * 4), 123456u);
}

// SetInt, GetInt, SetText and GetText take file offsets but only reach SYSTEM DATA's data, bytes
// 96 to 2111. Offset 2109 straddles its end and SIZE_MAX − 2 would wrap when 4 is added. Refused
// writes change nothing, and refused reads return 0 or an empty string.
TEST(SystemFileImage, SettingsAccessStaysInsideTheSettingsRecord) {
  CCommonSystemFile file;
  const std::vector<uint8_t> before = file.Image();
  // The block header, the FILE INFO block, a value straddling the end, and beyond.
  for (size_t offset :
       {size_t{0}, size_t{32}, size_t{64}, size_t{92}, size_t{2109}, size_t{2112}, size_t{40000}, SIZE_MAX - 2}) {
    file.SetInt(offset, 0x55555555);
    EXPECT_EQ(file.GetInt(offset), 0) << offset;
    file.SetText(offset, 16, "abc");
    EXPECT_EQ(file.GetText(offset, 16), "") << offset;
  }
  // 2100 + 16 = 2116 is past the record's end at 2112, so the whole text is refused.
  file.SetText(2100, 16, "abc");        // runs past the record
  file.SetText(2000, SIZE_MAX, "abc");  // size that would wrap
  EXPECT_EQ(file.Image(), before);
  // 2108 + 4 = 2112 ends exactly at the record's end, so this write is allowed.
  file.SetInt(2108, 42);  // the last whole value of the record
  EXPECT_EQ(file.GetInt(2108), 42);
}

TEST(SystemFileImage, NamesAreAlwaysTerminated) {
  const std::string katakanaA = Cp932FromUtf8Literal("ア");  // two bytes
  ASSERT_EQ(katakanaA.size(), 2u);
  struct Case {
    std::string text;
    std::string stored;
  };
  const Case cases[] = {
      {"Alexander", "Alexander"},
      {std::string(20, 'x'), std::string(15, 'x')},
      // 14 single bytes then a double-byte character: it would end at byte 16, so it is dropped.
      {std::string(14, 'x') + katakanaA, std::string(14, 'x')},
      {std::string(13, 'x') + katakanaA + "y", std::string(13, 'x') + katakanaA},
      {katakanaA + std::string("\0zz", 3), katakanaA},
      {std::string(1, '\x88'), ""},  // a lone lead byte
  };
  for (const Case& c : cases) {
    CCommonSystemFile file;
    file.SetText(sysfile::kFamilyName, sysfile::kNameSize, c.text);
    EXPECT_EQ(file.GetText(sysfile::kFamilyName, sysfile::kNameSize), c.stored);
    // Byte 15 is zero in every case, so a stored name never uses more than 15 bytes.
    EXPECT_EQ(file.Image()[sysfile::kFamilyName + 15], 0);
    // The given name next to it is untouched.
    EXPECT_EQ(file.GetText(sysfile::kGivenName, sysfile::kNameSize), "");
  }
}

// The id begins as 16 zero bytes. CreateUniqueId(true) keeps an id that is already set, while
// false always makes a new one. The bytes must carry version 4 in the high nibble of byte 6 and
// the variant bits 10 in byte 8.
TEST(SystemFileImage, UniqueIdIsARandomUuidKeptOnceSet) {
  CCommonSystemFile file;
  auto id = [&] {
    return std::vector<uint8_t>(file.Image().begin() + sysfile::kUniqueId,
                                file.Image().begin() + sysfile::kUniqueId + 16);
  };
  ASSERT_EQ(id(), std::vector<uint8_t>(16, 0));
  file.CreateUniqueId(true);
  std::vector<uint8_t> first = id();
  EXPECT_NE(first, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(first[6] >> 4, 4);       // version 4
  EXPECT_EQ(first[8] & 0xC0, 0x80);  // RFC 4122 variant
  file.CreateUniqueId(true);
  EXPECT_EQ(id(), first);
  file.CreateUniqueId(false);
  EXPECT_NE(id(), first);
}

TEST(SystemFileImage, WindowPositionComesFromTheSettings) {
  CCommonSystemFile file;
  file.SetInt(sysfile::kWindowX, 120);
  file.SetInt(sysfile::kWindowY, -40);
  int x = 0, y = 0;
  // The position is read from kWindowX and kWindowY, and negative values stay signed.
  file.GetWindowPosition(&x, &y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, -40);
}

}  // namespace
}  // namespace qvx
