// The system file is read by position and size: block names and ids that differ from the standard
// ones, and block counts above ten, load every block with a warning instead of setting the file aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "persist/system_file.h"
#include "platform/log.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using testing::GetU32;
using testing::PutU32;
using testing::WriteBytes;

constexpr size_t kNameField = 16;  // block name: offset 16, 16 bytes

// File offsets of the ten blocks, in file order.
const size_t kBlockOffsets[] = {sysfile::kFileInfoOffset,  sysfile::kSystemDataOffset, sysfile::kMesFlagOffset,
                                sysfile::kSystemVarOffset, sysfile::kCgFlagOffset,     sysfile::kSceneFlagOffset,
                                sysfile::kFilmFlagOffset,  sysfile::kVoiceFlagOffset,  sysfile::kMovieFlagOffset,
                                sysfile::kMusicFlagOffset};

// A saved image with a marker in every block after FILE INFO.
std::vector<uint8_t> MarkedImage() {
  // Each setter puts its marker in a different block, so a block the load skips loses its marker.
  CCommonSystemFile file;
  file.SetInt(sysfile::kWindowX, 55);
  file.SetGameWideVariable(0, 1234);
  file.SetMessageRead(0, 3);
  file.SetPictureFlag(0, 5);
  file.SetSceneReplayFlag(0, 6);
  file.SetVoiceHeard(9);
  file.SetMovieFlag(0, 2);
  file.CountMusic(0);
  std::vector<uint8_t> image = file.Image();
  // Written directly into the first data byte after SCENEFLAG's header.
  image[sysfile::kSceneFlagOffset + sysfile::kBlockHeaderSize] = 0x5C;  // SCENEFLAG has no setter
  return image;
}

// Every marker of MarkedImage arrived.
void ExpectEveryBlockLoaded(const CCommonSystemFile& file) {
  EXPECT_EQ(file.GetInt(sysfile::kWindowX), 55);
  EXPECT_TRUE(file.IsMessageRead(0, 3));
  EXPECT_EQ(file.GetGameWideVariable(0), 1234);
  EXPECT_TRUE(file.GetPictureFlag(0, 5));
  EXPECT_EQ(file.Image()[sysfile::kSceneFlagOffset + sysfile::kBlockHeaderSize], 0x5C);
  EXPECT_TRUE(file.GetSceneReplayFlag(0, 6));
  EXPECT_TRUE(file.IsVoiceHeard(9));
  EXPECT_TRUE(file.GetMovieFlag(0, 2));
  EXPECT_EQ(file.GetMusicCount(0), 1);
}

void PadNameWithZeros(std::vector<uint8_t>* image, size_t blockOffset) {
  uint8_t* name = image->data() + blockOffset + kNameField;
  // Walks back from the last of the 16 name bytes, turning spaces and zeros into zeros up to the
  // first other byte. A name padded with spaces thus ends up padded with zeros.
  for (size_t i = kNameField; i-- > 0 && (name[i] == ' ' || name[i] == 0);) name[i] = 0;
}

struct HeaderCase {
  const char* name;
  std::function<void(std::vector<uint8_t>*)> change;
  // Text every warning of the load must hold together; empty: the load is silent.
  std::vector<std::string> warnings;
};

// Each case changes the marked image. The load must still take every block, and its warnings must
// contain all the listed texts.
const HeaderCase kHeaderCases[] = {
    {"names padded with zero bytes",
     [](std::vector<uint8_t>* b) {
       for (size_t offset : kBlockOffsets) PadNameWithZeros(b, offset);
     },
     {}},
    {"name padded with spaces to all sixteen bytes",
     [](std::vector<uint8_t>* b) { (*b)[sysfile::kCgFlagOffset + kNameField + 15] = ' '; },
     {}},
    {"another block id",
     [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kMesFlagOffset + 4, 4); },
     {"MES FLAG", "id 4"}},
    {"another FILE INFO id", [](std::vector<uint8_t>* b) { PutU32(b, 4, 3); }, {"FILE INFO", "id 3"}},
    {"another block name",
     [](std::vector<uint8_t>* b) { (*b)[sysfile::kCgFlagOffset + kNameField] = 'X'; },
     {"CGFLAG", "XGFLAG"}},
    {"a name with control bytes",
     [](std::vector<uint8_t>* b) {
       (*b)[sysfile::kVoiceFlagOffset + kNameField] = '\n';
       (*b)[sysfile::kVoiceFlagOffset + kNameField + 1] = 0xFF;
     },
     {"VOICEFLAG", "\\x0a\\xff"}},
    {"block count eleven", [](std::vector<uint8_t>* b) { PutU32(b, 32, 11); }, {"11"}},
    {"block count 2^32-1", [](std::vector<uint8_t>* b) { PutU32(b, 32, 0xFFFFFFFFu); }, {"4294967295"}},
    {"block count eleven with an eleventh block",
     [](std::vector<uint8_t>* b) {
       // Raises the block count to 11 and appends a 48-byte block of id 13 whose size word matches
       // its length.
       PutU32(b, 32, 11);
       std::vector<uint8_t> extra(48, 0x77);
       PutU32(&extra, 0, 48);
       PutU32(&extra, 4, 13);
       b->insert(b->end(), extra.begin(), extra.end());
     },
     {"11"}},
};

TEST(SystemFileHeaders, DifferentNamesIdsAndCountsLoadEveryBlockWithAWarning) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = MarkedImage();
    c.change(&bytes);
    CCommonSystemFile file;
    // A refusal fails the case, and the block and warning checks are skipped for it.
    if (!file.LoadFromBytes(bytes.data(), bytes.size())) {
      ADD_FAILURE() << "refused: " << file.LastLoadError();
      continue;
    }
    ExpectEveryBlockLoaded(file);
    const std::vector<std::string>& warnings = file.LastLoadWarnings();
    if (c.warnings.empty()) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
      continue;
    }
    std::string all;
    // The warnings are joined, so each expected text may appear in any one of them.
    for (const std::string& w : warnings) all += w + "\n";
    for (const std::string& text : c.warnings) EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
    // The headers in memory are the standard ones, so the next save writes a standard file.
    CCommonSystemFile defaults;
    // Only each block's 32-byte header is compared, and the block count at offset 32 must be back
    // to 10.
    for (size_t offset : kBlockOffsets) {
      EXPECT_EQ(std::vector<uint8_t>(file.Image().begin() + offset, file.Image().begin() + offset + 32),
                std::vector<uint8_t>(defaults.Image().begin() + offset, defaults.Image().begin() + offset + 32));
    }
    EXPECT_EQ(GetU32(file.Image(), 32), 10u);
  }
}

TEST(SystemFileHeaders, LoadLogsTheWarningsWithThePathAndKeepsTheFile) {
  testing::SaveTestFolder folder;
  std::vector<uint8_t> bytes = MarkedImage();
  // Only FILMFLAG's id is changed, so exactly one warning is expected.
  PutU32(&bytes, sysfile::kFilmFlagOffset + 4, 99);
  WriteBytes(folder.systemFile(), bytes);
  std::vector<std::string> warnings;
  // The sink collects only warnings, and the previous sink is restored before the first assertion
  // can return early.
  LogSink previous = SetLogSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::kWarning) warnings.push_back(text);
  });
  CCommonSystemFile file;
  const bool loaded = file.Load(false);
  SetLogSink(previous);
  ASSERT_TRUE(loaded) << file.LastLoadError();
  ExpectEveryBlockLoaded(file);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("sysfile.sav"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("FILMFLAG"), std::string::npos) << warnings[0];
  // The accepted file was not set aside under the .broken-1 name.
  EXPECT_FALSE(fs::exists(folder.save() / "sysfile.sav.broken-1"));
}

// The checks on sizes and bounds stay: these are still refused whatever the names and ids say.
TEST(SystemFileHeaders, SizesAreStillCheckedWhenNamesDiffer) {
  const std::pair<const char*, std::function<void(std::vector<uint8_t>*)>> cases[] = {
      {"block count zero", [](std::vector<uint8_t>* b) { PutU32(b, 32, 0); }},
      {"size past the end", [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kMusicFlagOffset, 5000); }},
      {"size below the header", [](std::vector<uint8_t>* b) { PutU32(b, sysfile::kSystemVarOffset, 8); }},
      {"count eleven, file cut inside the tenth block",
       [](std::vector<uint8_t>* b) {
         PutU32(b, 32, 11);
         // With the count at 11, cutting 10 bytes from the standard size leaves the tenth block
         // short.
         b->resize(sysfile::kFileSize - 10);
       }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = MarkedImage();
    // In every case the names are padded and CGFLAG's id is set to 70, so the refusal must come
    // from the size change, not from names or ids.
    for (size_t offset : kBlockOffsets) PadNameWithZeros(&bytes, offset);
    PutU32(&bytes, sysfile::kCgFlagOffset + 4, 70);
    change(&bytes);
    CCommonSystemFile file;
    const std::vector<uint8_t> before = file.Image();
    EXPECT_FALSE(file.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_FALSE(file.LastLoadError().empty());
    // A refused load leaves the image as a fresh object has it.
    EXPECT_EQ(file.Image(), before);
  }
}

}  // namespace
}  // namespace qvx
