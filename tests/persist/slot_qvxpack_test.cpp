// qvxpack slot: a slot written by the engine's slot writer is printed with its CP932 text as UTF-8 and
// its thumbnail comes back from the PNG pixel for pixel; a damaged slot is refused with the reader's
// reason and exit code 1, and no thumbnail is written for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png_file.h"
#include "persist/slot_file.h"
#include "platform/clock.h"
#include "platform/text_codec.h"
#include "save_test_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using testing::PutU32;
using testing::ReadBytes;
using testing::WriteBytes;

// The exit code and the captured standard output and error of one qvxpack run. exitCode stays -1
// when std::system itself fails.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const fs::path& path) {
  // Opened in binary, so UTF-8 output and newlines come back byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ToolRun RunQvxpack(const fs::path& folder, const std::vector<std::string>& args) {
  // Each argument is wrapped in single quotes for the shell. Output and errors go to out.txt and
  // err.txt in folder and are read back after the run.
  std::string command = std::string("'") + QVX_BINARY_DIR + "/qvxpack'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
  ToolRun run;
  const int status = std::system(command.c_str());
  // On POSIX std::system returns a wait status, whose bits 8..15 hold the exit code.
  if (status != -1) run.exitCode = (status >> 8) & 0xFF;
  run.out = ReadText(folder / "out.txt");
  run.err = ReadText(folder / "err.txt");
  return run;
}

SlotSettings ToolSettings() {
  SlotSettings settings;
  settings.headerName = "TOOLSAVE";
  settings.version = 0x010203;
  settings.useCutin = true;
  settings.extensionSizes = {0, 100};
  // 4 x 3 is the size the save writes, so both the summary and the PNG are 4 x 3, not the image's
  // 8 x 6.
  settings.thumbnailWidth = 4;
  settings.thumbnailHeight = 3;
  return settings;
}

// A slot image with CP932 names and comments and an 8 x 6 thumbnail, which the save reduces to 4 x 3.
SlotImage ToolImage() {
  SlotImage image;
  SlotGameStatus& s = image.status;
  s.mode = 10;
  s.scriptLayer = 2;
  s.gameMonth = 4;
  s.gameDay = 28;
  s.gameWeekday = 2;
  s.specialNumber = 7;
  SetSlotText(&s.familyName, Cp932FromUtf8Literal("山田"));
  SetSlotText(&s.givenName, Cp932FromUtf8Literal("太郎"));
  SetSlotText(&s.comments[0], Cp932FromUtf8Literal("夜の章"));
  SetSlotText(&s.comments[3], "last");
  image.thumbnail.width = 8;
  image.thumbnail.height = 6;
  // 48 pixels for 8 x 6, each with its top byte masked to zero, which matches the PNG decoding
  // with no alpha channel.
  for (uint32_t i = 0; i < 48; ++i) image.thumbnail.pixels.push_back((i * 0x050311u + 0x102030u) & 0x00FFFFFFu);
  return image;
}

// Comments are numbered from 1 for comments[0] to comments[3]. There are 11 sections because
// ToolSettings has no OMAKECLASS, so id 8 is absent, and MINICG is 32 + 16 + 4 x 12 = 96 bytes.
constexpr const char* kExpectedSummary =
    "header name: \"TOOLSAVE\"\n"
    "version: 1.2.3 (66051)\n"
    "saved: 2024-05-17 12:34:05.250, weekday 5\n"
    "mode: 10\n"
    "script layer: 2\n"
    "game date: month 4, day 28, weekday 2\n"
    "special number: 7\n"
    "family name: \"山田\"\n"
    "given name: \"太郎\"\n"
    "comment 1: \"夜の章\"\n"
    "comment 2: \"\"\n"
    "comment 3: \"\"\n"
    "comment 4: \"last\"\n"
    "thumbnail: 4 x 3\n"
    "sections: 11\n"
    "   0  id   0        32 bytes  \"TOOLSAVE\"\n"
    "   1  id   1        64 bytes  \"INFO\"\n"
    "   2  id   2      7088 bytes  \"GAMESTATUS\"\n"
    "   3  id   3        96 bytes  \"MINICG\"\n"
    "   4  id   4      4128 bytes  \"GAMEVAR\"\n"
    "   5  id   5     16416 bytes  \"EFFECT\"\n"
    "   6  id   6      4128 bytes  \"EFFECTFILENAME\"\n"
    "   7  id   7     16416 bytes  \"MESSAGE\"\n"
    "   8  id   9      1056 bytes  \"CUTIN\"\n"
    "   9  id 100        32 bytes  \"EXT1\"\n"
    "  10  id 101       132 bytes  \"EXT2\"\n";

// Slot 3 written by the engine's writer with a fixed date; returns the summary the engine reads back.
SlotSummary SaveToolSlot() {
  // The clock set to a fixed time gives the saved date printed in kExpectedSummary.
  VirtualClock clock;
  EXPECT_TRUE(clock.SetLocalTime(testing::FixedTime(5)));
  CCommonDataFile file(ToolSettings(), &clock);
  EXPECT_EQ(file.SaveSlot(3, ToolImage()), 0) << file.LastError();
  EXPECT_TRUE(file.ReadSlotSummary(3)) << file.LastError();
  return file.Summary();
}

TEST(SlotTool, PrintsTheSummaryAndWritesTheThumbnail) {
  testing::SaveTestFolder folder;
  const SlotSummary summary = SaveToolSlot();
  const fs::path slot = folder.save() / "data3.sav";
  const fs::path png = folder.root() / "thumb.png";

  const ToolRun run = RunQvxpack(folder.root(), {"slot", slot.string(), "--thumbnail", png.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Standard output must be exactly the slot line followed by the summary, with nothing before or
  // after.
  EXPECT_EQ(run.out, "slot: " + slot.string() + "\n" + kExpectedSummary);

  RgbaImage decoded;
  std::string error;
  ASSERT_TRUE(DecodePngToRgba(ReadBytes(png), &decoded, &error)) << error;
  EXPECT_EQ(decoded.width, 4);
  EXPECT_EQ(decoded.height, 3);
  EXPECT_FALSE(decoded.hasAlpha);
  ASSERT_EQ(summary.thumbnail.pixels.size(), 12u);
  // The PNG must hold exactly the pixels the engine reads back from the slot.
  EXPECT_EQ(decoded.pixels, summary.thumbnail.pixels);
  // The reduction mixes neighbouring pixels, so the picture is not a corner of the source.
  EXPECT_NE(decoded.pixels[0], ToolImage().thumbnail.pixels[0]);
}

TEST(SlotTool, ADamagedSlotIsRefusedWithTheReadersReason) {
  testing::SaveTestFolder folder;
  SaveToolSlot();
  const fs::path slot = folder.save() / "data3.sav";
  const std::vector<uint8_t> good = ReadBytes(slot);
  constexpr size_t kAtStatus = 96;
  struct Case {
    size_t cutTo;   // 0: not cut
    size_t offset;  // 0: nothing put
    uint32_t value;
    std::string reason;
  };
  // A cut at 96 + 100 leaves GAMESTATUS short, and a cut at 96 + 7088 ends the file where MINICG
  // begins. The last case puts 1000 into MINICG's width field at its +32.
  const Case cases[] = {
      {kAtStatus + 100, 0, 0, "section GAMESTATUS (7088 bytes) runs past the end of the file"},
      {kAtStatus + 7088, 0, 0, "the file ends before section MINICG"},
      {0, kAtStatus + 80, 0, "the saved mode 0 is outside 1..99"},
      {0, kAtStatus + 96, 4, "the script layer 4 is outside 0..3"},
      {0, kAtStatus + 7088 + 32, 1000, "the thumbnail of 1000 x 3 does not fit in its section of 96 bytes"},
  };
  const fs::path png = folder.root() / "damaged.png";
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    if (c.cutTo > 0) bytes.resize(c.cutTo);
    if (c.offset > 0) PutU32(&bytes, c.offset, c.value);
    WriteBytes(slot, bytes);
    const ToolRun run = RunQvxpack(folder.root(), {"slot", slot.string(), "--thumbnail", png.string()});
    EXPECT_EQ(run.exitCode, 1) << c.reason;
    EXPECT_EQ(run.err, "qvxpack slot: " + slot.string() + " is refused: " + c.reason + "\n");
    EXPECT_EQ(run.out, "") << c.reason;
    // The same path is used for every case, so a refused slot must not leave a thumbnail behind.
    EXPECT_FALSE(fs::exists(png)) << c.reason;
  }
  // Slot 9 was never written.
  const ToolRun missing = RunQvxpack(folder.root(), {"slot", (folder.save() / "data9.sav").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no file"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qvx
