// Slot files: the layout at its offsets, the round trip, the version check, the thumbnail scaling,
// the damaged slots each refused with its reason, the game's checks and the atomic save.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "persist/slot_codec.h"
#include "persist/slot_file.h"
#include "persist/slot_thumbnail.h"
#include "platform/clock.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using namespace slotfile;
using testing::GetU32;
using testing::PutU32;
using testing::ReadBytes;
using testing::WriteBytes;

// File offsets of the sections of a slot with a 2 x 2 thumbnail, OMAKECLASS, CUTIN and two extension
// sections of 0 and 100 bytes.
constexpr size_t kAtInfo = 32;
// Each section begins with a 32-byte header whose first two words are its size and its id, and the
// next section starts right after it. So 32 + 64 puts GAMESTATUS at 96, 96 + 7088 puts MINICG at
// 7184, and so on up to EXT2 at 62256, whose 132 bytes end the file at 62388.
constexpr size_t kAtStatus = 96;
// MINICG is its 32-byte header, then 16 bytes of thumbnail fields starting with width and height,
// then 4 bytes per pixel: 32 + 16 + 4 x 2 x 2 = 64.
constexpr size_t kAtThumbnail = 7184;
constexpr size_t kAtVariables = 7248;
constexpr size_t kAtEffect = 11376;
constexpr size_t kAtEffectNames = 27792;
constexpr size_t kAtMessage = 31920;
// OMAKECLASS holds 3200 words after its header (32 + 4 x 3200 = 12832), which is why
// extClass[3199] is its last word.
constexpr size_t kAtExtClass = 48336;
constexpr size_t kAtCutin = 61168;
// The first extension section has 0 bytes, so it is only its 32-byte header; the second has 32 +
// 100 = 132.
constexpr size_t kAtExt1 = 62224;
constexpr size_t kAtExt2 = 62256;
constexpr size_t kFullSize = 62388;

// Turns on every optional section, so the layout and damage tests cover all twelve sections:
// header, INFO, the six fixed ones, OMAKECLASS, CUTIN and the two extensions.
SlotSettings FullSettings() {
  SlotSettings settings;
  settings.headerName = "TESTSAVE";
  settings.version = 0x010203;
  settings.useExtClass = true;
  settings.useCutin = true;
  settings.extensionSizes = {0, 100};
  settings.thumbnailWidth = 2;
  settings.thumbnailHeight = 2;
  return settings;
}

// A slot image with a distinct value in every kind of field.
SlotImage KnownImage() {
  SlotImage image;
  SlotGameStatus& s = image.status;
  s.gameMonth = 4;
  s.gameDay = 28;
  s.gameWeekday = 2;
  s.mode = 10;
  s.callStackForm = 1;
  s.scriptLayer = 2;
  s.scriptNumbers = {7, 8, 9};
  s.messageNumber = 321;
  s.messageLineCount = 3;
  s.messageValue = 5;
  s.choiceId = 44;
  s.choiceLineCount = 4;
  s.choiceQuestionCount = 1;
  s.musicNumber = 6;
  s.musicPlays = 2;
  s.snapshotValue = 176;
  s.frameTime = 16;
  s.specialNumber = 184;
  s.gameValue188 = 188;
  s.layerOffBits = 0x8001;
  s.soundRecords[0][0] = 11;
  s.soundRecords[7][15] = 12;
  s.gameValues720 = {720, 724, 728};
  s.voiceRecords[0][0] = 21;
  s.voiceRecords[7][15] = 22;
  SetSlotText(&s.voiceNames[7], "voice7");
  SetSlotText(&s.familyName, "Family");
  SetSlotText(&s.givenName, "Given");
  s.positions = {100, 200, 300, 400};
  s.gameValue1904 = 1904;
  s.gameFlag1908 = 1;
  s.choiceValues = {1920, 1924, 1928};
  s.gameValues1936 = {1936, 1940, 1944};
  s.callStacks[0].depth = 2;
  s.callStacks[0].entries[0] = 3;
  // A depth of 249 is the top of the 0..249 range the reader enforces, and entry 254 is the last
  // word the layout test checks, at 1952 + 3 x 1024 + 4 + 4 x 254.
  s.callStacks[3].depth = 249;
  s.callStacks[3].entries[254] = 5054;
  SetSlotText(&s.comments[3], "comment 3");
  // Four pixels for the 2 x 2 thumbnail of FullSettings, so the save keeps them unscaled and
  // MINICG shows the first and last at +48 and +60.
  image.thumbnail = {2, 2, {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00}};
  image.variables[0] = -1;
  image.variables[999] = 999;
  image.effect[0] = 0xE0;
  image.effect[kEffectBytes - 1] = 0xE1;
  const char name[] = "bg15";
  // Copies the four name bytes without a terminator into cell 15; the round trip only passes
  // because the byte after them is still zero.
  std::copy(name, name + 4, image.effectNames.begin() + 15 * kTextCellBytes);
  SetSlotText(&image.messageLines[63], "line 63");
  image.extClass[3199] = 3199;
  image.cutinState[0] = 0xC0;
  image.cutinState[kCutinStateBytes - 1] = 0xC1;
  image.cutinMode = 2;
  return image;
}

// A written slot file, the way SaveSlot writes it.
std::vector<uint8_t> SavedBytes(const SlotImage& image, const SlotSettings& settings) {
  // The folder lives only inside this helper, so the slot is read back before it goes out of
  // scope. The VirtualClock supplies the saved date that the layout test expects in GAMESTATUS.
  testing::SaveTestFolder folder;
  VirtualClock clock;
  CCommonDataFile file(settings, &clock);
  EXPECT_EQ(file.SaveSlot(3, image), 0);
  return ReadBytes(folder.save() / "data3.sav");
}

TEST(SlotLayout, AKnownImageLiesAtItsOffsets) {
  const std::vector<uint8_t> bytes = SavedBytes(KnownImage(), FullSettings());
  ASSERT_EQ(bytes.size(), kFullSize);
  // Each pair is a file offset and the 32-bit word expected there. Text fields are checked through
  // their first four bytes read as one word.
  const std::pair<size_t, uint32_t> table[] = {
      // Section headers: size and id.
      {0, 32},
      {4, kHeaderId},
      {kAtInfo, 64},
      {kAtInfo + 4, kInfoId},
      {kAtStatus, 7088},
      {kAtStatus + 4, kGameStatusId},
      {kAtThumbnail, 64},
      {kAtThumbnail + 4, kThumbnailId},
      {kAtVariables, 4128},
      {kAtVariables + 4, kVariablesId},
      {kAtEffect, 16416},
      {kAtEffect + 4, kEffectId},
      {kAtEffectNames, 4128},
      {kAtEffectNames + 4, kEffectNamesId},
      {kAtMessage, 16416},
      {kAtMessage + 4, kMessageId},
      {kAtExtClass, 12832},
      {kAtExtClass + 4, kExtClassId},
      {kAtCutin, 1056},
      {kAtCutin + 4, kCutinId},
      {kAtExt1, 32},
      {kAtExt1 + 4, 100},
      {kAtExt2, 132},
      {kAtExt2 + 4, 101},
      // INFO.
      {kAtInfo + 32, 12},
      {kAtInfo + 36, 0x010203},
      {kAtInfo + 40, 2},
      {kAtInfo + 44, 1},
      {kAtInfo + 48, 1},
      // GAMESTATUS: the date of the virtual clock (Wednesday 2 October 2024, 12:00:00.000).
      {kAtStatus + 32, 2024},
      {kAtStatus + 36, 10},
      {kAtStatus + 40, 2},
      {kAtStatus + 44, 3},
      {kAtStatus + 48, 12},
      {kAtStatus + 64, 4},
      {kAtStatus + 68, 28},
      {kAtStatus + 76, 2},
      {kAtStatus + 80, 10},
      {kAtStatus + 84, 1},
      {kAtStatus + 88, 1},
      {kAtStatus + 96, 2},
      {kAtStatus + 104, 7},
      {kAtStatus + 108, 8},
      {kAtStatus + 112, 321},
      {kAtStatus + 116, 3},
      {kAtStatus + 120, 5},
      {kAtStatus + 124, 9},
      {kAtStatus + 128, 44},
      {kAtStatus + 132, 4},
      {kAtStatus + 136, 1},
      {kAtStatus + 144, 6},
      {kAtStatus + 148, 2},
      {kAtStatus + 176, 176},
      {kAtStatus + 180, 16},
      {kAtStatus + 184, 184},
      {kAtStatus + 188, 188},
      {kAtStatus + 192, 0x8001},
      {kAtStatus + 208, 11},
      {kAtStatus + 716, 12},
      {kAtStatus + 720, 720},
      {kAtStatus + 724, 724},
      {kAtStatus + 728, 728},
      {kAtStatus + 736, 21},
      {kAtStatus + 1244, 22},
      {kAtStatus + 1248 + 7 * 64, 0x63696F76},  // "voic"
      {kAtStatus + 1792, 0x696D6146},           // "Fami"
      {kAtStatus + 1808, 0x65766947},           // "Give"
      {kAtStatus + 1888, 100},
      {kAtStatus + 1892, 200},
      {kAtStatus + 1896, 300},
      {kAtStatus + 1900, 400},
      {kAtStatus + 1904, 1904},
      {kAtStatus + 1908, 1},
      {kAtStatus + 1920, 1920},
      {kAtStatus + 1924, 1924},
      {kAtStatus + 1928, 1928},
      {kAtStatus + 1936, 1936},
      {kAtStatus + 1940, 1940},
      {kAtStatus + 1944, 1944},
      {kAtStatus + 1952, 2},
      {kAtStatus + 1956, 3},
      {kAtStatus + 1952 + 3 * 1024, 249},
      {kAtStatus + 1952 + 3 * 1024 + 4 + 4 * 254, 5054},
      {kAtStatus + 6064 + 3 * 256, 0x6D6D6F63},  // "comm"
      // MINICG.
      {kAtThumbnail + 32, 2},
      {kAtThumbnail + 36, 2},
      {kAtThumbnail + 40, 0},
      {kAtThumbnail + 48, 0x11223344},
      {kAtThumbnail + 60, 0xDDEEFF00},
      // GAMEVAR, EFFECT, EFFECTFILENAME, MESSAGE, OMAKECLASS, CUTIN.
      {kAtVariables + 32, 0xFFFFFFFF},
      {kAtVariables + 32 + 4 * 999, 999},
      {kAtEffect + 32, 0xE0},
      {kAtEffect + 32 + 16380, 0xE1000000},
      {kAtEffectNames + 32 + 15 * 256, 0x35316762},  // "bg15"
      {kAtMessage + 32 + 63 * 256, 0x656E696C},      // "line"
      {kAtExtClass + 32 + 4 * 3199, 3199},
      {kAtCutin + 32, 0xC0},
      {kAtCutin + 32 + 1016, 0xC1000000},
      {kAtCutin + 1052, 2},
  };
  for (const auto& [offset, value] : table) EXPECT_EQ(GetU32(bytes, offset), value) << "at offset " << offset;
  // Section names sit at +16 in each header and end with a zero, so a string built from there
  // stops at the end of the name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 16), "TESTSAVE");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + kAtStatus + 16), "GAMESTATUS");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + kAtExt2 + 16), "EXT2");
  // Everything the table does not list is zero: the unlisted GAMESTATUS words and the rest of GAMEVAR.
  for (size_t offset : {72u, 92u, 100u, 140u, 152u, 196u, 204u, 732u, 1824u, 1884u, 1912u, 1948u, 6048u, 6060u}) {
    EXPECT_EQ(GetU32(bytes, kAtStatus + offset), 0u) << "GAMESTATUS offset " << offset;
  }
  // GAMEVAR has room for 1024 words, but the image fills only the first 1000. The last 24 words,
  // from byte 32 + 4000 of the section on, must stay zero.
  for (size_t offset = 32 + 4000; offset < 4128; offset += 4) EXPECT_EQ(GetU32(bytes, kAtVariables + offset), 0u);
}

TEST(SlotLayout, WriteReadWriteIsByteIdentical) {
  // The default settings run too, so the round trip also covers a slot with no OMAKECLASS, CUTIN
  // or extension sections.
  for (const SlotSettings& settings : {FullSettings(), SlotSettings()}) {
    SlotImage image = KnownImage();
    const std::vector<uint8_t> bytes = SavedBytes(image, settings);
    SlotImage read;
    std::string why;
    ASSERT_TRUE(ReadSlotBytes(bytes, &read, &why)) << why;
    ASSERT_TRUE(CheckSlotImage(read, &why)) << why;
    // Reading, checking and writing again must give back exactly the bytes SaveSlot wrote, so no
    // field is dropped or moved on the way.
    EXPECT_EQ(WriteSlotBytes(read), bytes);
    EXPECT_EQ(read.status.callStacks[3].entries[254], 5054);
    EXPECT_EQ(SlotTextString(read.status.voiceNames[7]), "voice7");
    // hasCutin reflects whether the file had a CUTIN section, and that follows the writer's
    // useCutin.
    EXPECT_EQ(read.hasCutin, settings.useCutin);
  }
}

// A slot carries its own section list, so a reader set up with none of the optional sections still
// takes them all from the file.
TEST(SlotFile, TwoExtensionSectionsReadInASetupOfNone) {
  testing::SaveTestFolder folder;
  CCommonDataFile writer(FullSettings());
  ASSERT_EQ(writer.SaveSlot(1, KnownImage()), 0);

  CCommonDataFile reader(SlotSettings{});  // no extension sections, no OMAKECLASS, no CUTIN
  SlotImage image;
  // LoadSlot returns the saved mode on success, here 10 from KnownImage.
  ASSERT_EQ(reader.LoadSlot(1, &image), 10) << reader.LastError();
  EXPECT_EQ(image.extensionSizes, (std::vector<uint32_t>{0, 100}));
  EXPECT_TRUE(image.hasExtClass);
  EXPECT_EQ(image.extClass[3199], 3199);
  EXPECT_EQ(image.cutinMode, 2);
  EXPECT_EQ(image.version, 0x010203);
  // The 2 x 2 thumbnail comes at the current 132 x 100.
  EXPECT_EQ(image.thumbnail.width, 132);
  // The thumbnail is rescaled to the reader's size: 132 x 100 = 13200 pixels.
  EXPECT_EQ(image.thumbnail.pixels.size(), 13200u);
}

TEST(SlotFile, CheckVersionTable) {
  struct Case {
    int32_t saved;
    int32_t current;
    int mode;
    int layer;
    int expected;
  };
  // CheckVersion compares the saved version with the reader's current one. It gives -1 for a newer
  // slot and 0 for the same minor. For an older one it gives 1 or 2 depending on mode and script
  // layer. IsLoadable is true only for 0 and 1.
  const Case cases[] = {
      {0x010300, 0x010203, 10, 0, -1},  // a newer slot
      {0x000900, 0x010000, 5, 0, 2},    // an older major version
      {0x010203, 0x010205, 10, 0, 0},   // same minor, an older build
      {0x010205, 0x010203, 10, 0, -1},  // a newer build
      {0x010203, 0x010203, 9, 1, 0},
      {0x010100, 0x010200, 10, 0, 2},  // older minor in a message
      {0x010100, 0x010200, 9, 1, 2},   // older minor at a choice with a positive value at 96
      {0x010100, 0x010200, 9, 0, 1},
      {0x010100, 0x010200, 5, 3, 1},
      {0, 0, 5, 0, 0},
  };
  testing::SaveTestFolder folder;
  for (const Case& c : cases) {
    SlotSettings settings;
    settings.version = c.saved;
    SlotImage image = KnownImage();
    image.status.mode = c.mode;
    image.status.scriptLayer = c.layer;
    // The slot is written under the saved version and then read by a second file object set up
    // with the current version.
    ASSERT_EQ(CCommonDataFile(settings).SaveSlot(0, image), 0);
    settings.version = c.current;
    CCommonDataFile file(settings);
    // CheckVersion, IsLoadable and GetMode are asked only after ReadSlotSummary has succeeded.
    ASSERT_TRUE(file.ReadSlotSummary(0)) << file.LastError();
    EXPECT_EQ(file.CheckVersion(), c.expected) << std::hex << c.saved << " against " << c.current << " mode "
                                               << std::dec << c.mode;
    EXPECT_EQ(file.IsLoadable(), c.expected == 0 || c.expected == 1);
    EXPECT_EQ(file.GetMode(), c.mode);
  }
  // Slot 7 was never written, so its summary reads as empty rather than damaged and it is not
  // loadable.
  CCommonDataFile empty(SlotSettings{});
  EXPECT_FALSE(empty.ReadSlotSummary(7));
  EXPECT_EQ(empty.Summary().state, SlotSummary::State::kEmpty);
  EXPECT_FALSE(empty.IsLoadable());
}

TEST(SlotThumbnail, ScalingAveragesTheCoveredArea) {
  // One row 0, 90, 180 (blue channel) to two pixels: the middle source pixel is split between them.
  const SlotThumbnail row{3, 1, {0, 90, 180}};
  // The first output pixel covers source 0 to 1.5, giving (0 x 1 + 90 x 0.5) / 1.5 = 30. The
  // second covers 1.5 to 3, giving (90 x 0.5 + 180 x 1) / 1.5 = 150.
  EXPECT_EQ(ScaleThumbnail(row, 2, 1).pixels, (std::vector<uint32_t>{30, 150}));
  // 2 x 2 to 1 x 1: each channel is the mean of the four pixels, rounded.
  const SlotThumbnail square{2, 2, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}};
  // Each channel is 255 in one pixel and 0 in the other three: 255 / 4 = 63.75, which rounds to 64
  // (0x40) in all four bytes.
  EXPECT_EQ(ScaleThumbnail(square, 1, 1).pixels, (std::vector<uint32_t>{0x40404040}));
  // Enlarging repeats the covered pixel; the same size is unchanged.
  EXPECT_EQ(ScaleThumbnail(SlotThumbnail{1, 1, {0x12345678}}, 2, 2).pixels, (std::vector<uint32_t>(4, 0x12345678)));
  EXPECT_EQ(ScaleThumbnail(square, 2, 2).pixels, square.pixels);
  // An empty thumbnail gives a zero picture of the asked size.
  EXPECT_EQ(ScaleThumbnail(SlotThumbnail{}, 3, 2).pixels, std::vector<uint32_t>(6, 0));
}

TEST(SlotFile, DamagedSlotsAreRefusedWithTheirReason) {
  // Every case starts from a good slot with all twelve sections, so the offsets below are those of
  // the layout test.
  const std::vector<uint8_t> good = SavedBytes(KnownImage(), FullSettings());
  using Change = std::function<void(std::vector<uint8_t>*)>;
  // cut shortens the file to the given size; put overwrites the 32-bit word at an offset.
  auto cut = [](size_t size) { return Change([size](std::vector<uint8_t>* b) { b->resize(size); }); };
  auto put = [](size_t offset, uint32_t value) {
    return Change([offset, value](std::vector<uint8_t>* b) { PutU32(b, offset, value); });
  };
  struct Case {
    Change change;
    std::string reason;
  };
  // Each reason is matched as a substring of LastError. The thumbnail of 3 x 2 needs 32 + 16 + 24
  // = 72 bytes against 64, and 0x80000000 read as a signed height is -2147483648.
  std::vector<Case> cases = {
      {cut(0), "the file ends before section header"},
      {cut(kAtStatus + 20), "ends inside the header of section GAMESTATUS"},
      {put(kAtVariables, 31), "section GAMEVAR has size 31, below its 32-byte header"},
      {put(kAtExt2, 1000), "section EXT2 (1000 bytes) runs past the end of the file"},
      {put(kAtStatus, 7084), "section GAMESTATUS has size 7084 instead of 7088"},
      {put(kAtInfo + 32, 11), "INFO's section count 11 does not match the 12 sections"},
      {put(kAtInfo + 44, 2), "INFO's OMAKECLASS flag 2 is outside 0..1"},
      {put(kAtInfo + 40, 100000), "INFO names 100000 extension sections"},
      {put(kAtVariables + 4, 9), "section GAMEVAR has id 9 instead of 4"},
      {put(kAtStatus + 80, 0), "the saved mode 0 is outside 1..99"},
      {put(kAtStatus + 80, 100), "the saved mode 100 is outside 1..99"},
      {put(kAtStatus + 96, 4), "the script layer 4 is outside 0..3"},
      {put(kAtStatus + 1952 + 2 * 1024, 250), "the subroutine depth of level 2 250 is outside 0..249"},
      {put(kAtStatus + 116, 65), "the message line count 65 is outside 0..64"},
      {put(kAtStatus + 132, 65), "the choice line count 65 is outside 0..64"},
      {put(kAtStatus + 136, 5), "the choice question count 5 is outside 0..4"},
      {put(kAtStatus + 180, 60000), "the frame time 60000 ms is above 1000 ms"},
      {put(kAtThumbnail + 32, 3), "the thumbnail of 3 x 2 does not fit in its section of 64 bytes"},
      {put(kAtThumbnail + 36, 0x80000000), "the thumbnail size 2 x -2147483648 is outside 0..1024"},
      {[](std::vector<uint8_t>* b) { b->push_back(0); }, "1 bytes follow the last section"},
  };
  // A cut at every section boundary.
  const std::pair<size_t, const char*> boundaries[] = {
      {kAtInfo, "INFO"},           {kAtStatus, "GAMESTATUS"},    {kAtThumbnail, "MINICG"}, {kAtVariables, "GAMEVAR"},
      {kAtEffect, "EFFECT"},       {kAtEffectNames, "EFFECTFILENAME"}, {kAtMessage, "MESSAGE"},
      {kAtExtClass, "OMAKECLASS"}, {kAtCutin, "CUTIN"},          {kAtExt1, "EXT1"},        {kAtExt2, "EXT2"}};
  // Cutting exactly at a section's start leaves every earlier section whole, so the reader must
  // name the first missing section.
  for (const auto& [offset, name] : boundaries) {
    cases.push_back({cut(offset), std::string("the file ends before section ") + name});
  }
  // Unterminated text fields: a field filled to its last byte.
  auto fill = [](size_t offset, size_t size) {
    // Overwrites a whole text field with 'A', so no zero byte is left inside it to end the text.
    return Change([offset, size](std::vector<uint8_t>* b) { std::fill_n(b->begin() + offset, size, 'A'); });
  };
  cases.push_back({fill(kAtStatus + 1792, 16), "the family name is not terminated"});
  cases.push_back({fill(kAtStatus + 1808, 16), "the given name is not terminated"});
  // The title is the 32 bytes just before the family name, from 1760 to 1791 of GAMESTATUS.
  cases.push_back({fill(kAtStatus + 1760, 32), "the title is not terminated"});
  cases.push_back({fill(kAtStatus + 1248 + 3 * 64, 64), "voice name 3 is not terminated"});
  cases.push_back({fill(kAtStatus + 6064 + 256, 256), "comment 1 is not terminated"});
  cases.push_back({fill(kAtMessage + 32 + 10 * 256, 256), "message line 10 is not terminated"});
  cases.push_back({fill(kAtEffectNames + 32 + 15 * 256, 256), "the picture name of layer 15 is not terminated"});

  testing::SaveTestFolder folder;
  CCommonDataFile file(FullSettings());
  const SlotImage before = KnownImage();
  // One file object serves every case, so the error and summary state checked must come from that
  // case's own read.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(&bytes);
    WriteBytes(folder.save() / "data2.sav", bytes);
    // The image starts as KnownImage, so a refused load that wrote any field would make its bytes
    // differ from before.
    SlotImage image = before;
    EXPECT_EQ(file.LoadSlot(2, &image), -1) << c.reason;
    EXPECT_NE(file.LastError().find(c.reason), std::string::npos) << file.LastError();
    EXPECT_EQ(WriteSlotBytes(image), WriteSlotBytes(before)) << "the image changed: " << c.reason;
    // A refused slot also fails the summary read and is reported as damaged, not as empty.
    EXPECT_FALSE(file.ReadSlotSummary(2)) << c.reason;
    EXPECT_EQ(file.Summary().state, SlotSummary::State::kDamaged);
  }
  // The good bytes loading again shows that the refusals came from the changes and that the same
  // object still loads after them.
  WriteBytes(folder.save() / "data2.sav", good);
  SlotImage image;
  EXPECT_EQ(file.LoadSlot(2, &image), 10) << file.LastError();
}

// A game with scripts 0..9 whose records start every 10 bytes, 4 call sites each, and 8 songs; mode
// 50 has no object.
class FakeGame : public SlotGameChecker {
 public:
  bool HasModeObject(int mode) const override { return mode != 50; }
  bool ScriptLoads(int script) const override { return script >= 0 && script < 10; }
  // KnownImage's positions 100..400 are multiples of 10 and pass; 205 is not.
  bool IsRecordBoundary(int, int32_t position) const override { return position >= 0 && position % 10 == 0; }
  // Call-site numbers must be below 4, so 3, set in the test loop, is the highest that passes.
  int CallSiteCount(int) const override { return 4; }
  int MusicCount() const override { return 8; }
};

TEST(SlotFile, TheGameChecksRefuseWhatDoesNotFitTheGame) {
  struct Case {
    std::function<void(SlotGameStatus*)> change;
    std::string reason;  // empty: loads
  };
  const Case cases[] = {
      {[](SlotGameStatus*) {}, ""},
      {[](SlotGameStatus* s) { s->mode = 50; }, "the saved mode 50 has no mode object"},
      {[](SlotGameStatus* s) { s->scriptNumbers[1] = 10; }, "the script 10 of level 2 does not load"},
      {[](SlotGameStatus* s) { s->scriptNumbers[2] = 10; }, ""},  // level 3 is not in use at layer 2
      {[](SlotGameStatus* s) { s->positions[1] = 205; }, "the position 205 of level 1 is not on a record boundary"},
      {[](SlotGameStatus* s) { s->callStacks[0].entries[1] = 4; },
       "call-site number 4 of level 0 is outside the script's table of 4"},
      {[](SlotGameStatus* s) {
         // With callStackForm 0 the entries are read as return positions and must lie on a record
         // boundary; 15 is not a multiple of 10.
         s->callStackForm = 0;
         s->callStacks[0].entries[1] = 15;
       },
       "return position 1 (15) of level 0 is not on a record boundary"},
      {[](SlotGameStatus* s) { s->musicNumber = 8; }, "the music number 8 is not in the music list of 8"},
      {[](SlotGameStatus* s) { s->musicNumber = -1; }, ""},
  };
  testing::SaveTestFolder folder;
  CCommonDataFile file(SlotSettings{});
  FakeGame game;
  for (const Case& c : cases) {
    SlotImage image = KnownImage();
    // Level 0's entries become 0 and 3, both below the call-site count of 4, so only the case's
    // change can make the check fail.
    image.status.callStacks[0].entries = {};  // call site 0 or return position 0
    image.status.callStacks[0].entries[1] = 3;
    // Level 3's depth goes to 0, so only level 0's stack holds entries.
    image.status.callStacks[3].depth = 0;
    c.change(&image.status);
    ASSERT_EQ(file.SaveSlot(4, image), 0);
    SlotImage loaded;
    // Passing the game turns on its checks. LoadSlot returns the saved mode on success and -1 when
    // the slot is refused.
    const int mode = file.LoadSlot(4, &loaded, &game);
    if (c.reason.empty()) {
      EXPECT_EQ(mode, image.status.mode) << file.LastError();
    } else {
      EXPECT_EQ(mode, -1) << c.reason;
      EXPECT_NE(file.LastError().find(c.reason), std::string::npos) << file.LastError();
      // On refusal loaded keeps its default mode of 0, which shows nothing from the slot reached
      // the caller.
      EXPECT_EQ(loaded.status.mode, 0) << "the image was handed out: " << c.reason;
    }
  }
}

TEST(SlotFile, SettingsAreBounded) {
  SlotSettings settings;
  // The header name is cut to 15 characters: the 16-byte name field minus its terminator.
  settings.headerName = "A_VERY_LONG_HEADER_NAME";
  // 100 sections is more than kMaxExtensionSections, so the list is cut. Below, -3 becomes 0, 2^40
  // becomes kMaxExtensionBytes, and a width of 0 is raised to 1.
  settings.extensionSizes.assign(100, 5);
  settings.extensionSizes[1] = -3;
  settings.extensionSizes[2] = int64_t{1} << 40;
  settings.thumbnailWidth = 0;
  const SlotSettings bounded = BoundSlotSettings(settings);
  EXPECT_EQ(bounded.headerName, "A_VERY_LONG_HEA");
  EXPECT_EQ(bounded.extensionSizes.size(), static_cast<size_t>(kMaxExtensionSections));
  EXPECT_EQ(bounded.extensionSizes[1], 0);
  EXPECT_EQ(bounded.extensionSizes[2], kMaxExtensionBytes);
  EXPECT_EQ(bounded.thumbnailWidth, 1);
  // A file of the most the settings allow reads back.
  testing::SaveTestFolder folder;
  // The file object is given the unbounded settings, yet it writes a slot that loads with the
  // header name already cut.
  CCommonDataFile file(settings);
  ASSERT_EQ(file.SaveSlot(0, KnownImage()), 0);
  SlotImage image;
  EXPECT_EQ(file.LoadSlot(0, &image), 10) << file.LastError();
  EXPECT_EQ(image.extensionSizes.size(), static_cast<size_t>(kMaxExtensionSections));
  EXPECT_EQ(image.headerName, "A_VERY_LONG_HEA");
}

// Saves slot 5, breaks the folder with `fail`, saves slots 5 and 6 again and checks both fail, the
// old slot 5 is intact and no other file was left behind.
void ExpectFailedSaveKeepsTheOldSlot(const testing::SaveTestFolder& folder, const std::function<void()>& fail,
                                     const std::function<void()>& mend) {
  CCommonDataFile file(FullSettings());
  ASSERT_EQ(file.SaveSlot(5, KnownImage()), 0);
  const std::vector<uint8_t> old = ReadBytes(folder.save() / "data5.sav");
  SlotImage changed = KnownImage();
  changed.status.mode = 20;
  fail();
  const int again = file.SaveSlot(5, changed);
  // Slot 6 did not exist, so this covers a failed first save as well as a failed overwrite.
  const int fresh = file.SaveSlot(6, changed);
  // The folder is mended before any check, so the directory can be read and listed. The list must
  // show no temporary file and no slot 6.
  mend();
  EXPECT_EQ(again, -1);
  EXPECT_EQ(fresh, -1);
  EXPECT_FALSE(file.LastError().empty());
  EXPECT_EQ(ReadBytes(folder.save() / "data5.sav"), old);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.save())) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"data5.sav"});
}

TEST(SlotSave, AReadOnlyFolderKeepsTheOldSlot) {
  // Root ignores permission bits, so the read-only folder would not make the save fail.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  testing::SaveTestFolder folder;
  ExpectFailedSaveKeepsTheOldSlot(
      folder, [&] { fs::permissions(folder.save(), fs::perms::owner_read | fs::perms::owner_exec); },
      [&] { fs::permissions(folder.save(), fs::perms::owner_all); });
}

TEST(SlotSave, AWriteThatFailsPartWayKeepsTheOldSlot) {
  testing::SaveTestFolder folder;
  rlimit old{};
  // The current limit is kept so mend can restore it.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // The earlier SIGXFSZ handler is kept for mend. With the signal ignored, a write past the limit
  // returns an error instead of ending the test process.
  sighandler_t oldHandler = SIG_DFL;
  ExpectFailedSaveKeepsTheOldSlot(
      folder,
      [&] {
        // Files may grow to 4 KB only: the write fails part-way (EFBIG), as on a full disk.
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // 4096 bytes is far below the 62388-byte slot, so the write stops part-way.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
      },
      [&] {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
      });
}

}  // namespace
}  // namespace qvx
