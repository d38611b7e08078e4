// Pictures named in Japanese, packed by qvxpack and shown by a headless game: the pack's index holds
// the CP932 names the engine looks up, sorted in the byte order its bisection relies on, and
// qvxpack's topng and packlist take and print the same names as the author typed them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/picture.h"
#include "graphics/picture_pack.h"
#include "graphics/png_file.h"
#include "headless_run.h"
#include "persist/system_file.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "platform/window.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kLoadPictureCommand = 0x33330015;
constexpr int kSide = 8;

struct NamedPicture {
  const char* utf8;  // the file name without ".png", as the author wrote it
  const char* base;  // the index name the engine looks up, UTF-8 here: A-Z lowered
  uint32_t colour;
};

// ソ (0x83 0x5C) and 表 (0x95 0x5C) have a '\' as their second byte. 亜 (0x88 0x9F) sorts before
// 一 (0x88 0xEA) in CP932 and after it in UTF-8; so does Ａ (0x82 0x60) against あ (0x82 0xA0).
// Upper-case letters are lowered, the half-width ｱ (0xB1) is one byte.
const NamedPicture kPictures[] = {
    {"BGアイ", "bgアイ", 0xC02020}, {"bgソラ", "bgソラ", 0x20C020}, {"bg表示", "bg表示", 0x2020C0},
    {"bg亜", "bg亜", 0xC0C020},     {"bg一", "bg一", 0x20C0C0},     {"bgＡ", "bgＡ", 0xC020C0},
    {"bgあ", "bgあ", 0x808080},     {"Bg01", "bg01", 0x402010},     {"bgｱ", "bgｱ", 0x104020},
};

std::string Cp932(const std::string& utf8) {
  std::optional<std::string> converted = Utf8ToCp932(utf8);
  EXPECT_TRUE(converted) << utf8;
  return converted.value_or("");
}

void WriteSolidPng(const fs::path& path, uint32_t colour) {
  const std::vector<uint32_t> pixels(kSide * kSide, colour);
  ASSERT_TRUE(WritePngFile(path.string(), pixels.data(), kSide, kSide)) << path;
}

class JapanesePictureNames : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures_ = folder_.root() / "pictures";
    fs::create_directories(pictures_);
    for (const NamedPicture& p : kPictures) WriteSolidPng(pictures_ / (std::string(p.utf8) + ".png"), p.colour);
    index_ = folder_.game() / "dwq" / "bg0.gtb";
  }

  // The index names in CP932 byte order, the order the pack must hold them in.
  static std::vector<std::string> ExpectedIndexOrder() {
    std::vector<std::string> names;
    for (const NamedPicture& p : kPictures) names.push_back(Cp932(p.base));
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  fs::path pictures_;
  fs::path index_;
};

TEST_F(JapanesePictureNames, TheFixtureOrdersDifferentlyInCp932AndUtf8) {
  std::vector<std::string> utf8;
  for (const NamedPicture& p : kPictures) utf8.push_back(p.base);
  std::sort(utf8.begin(), utf8.end());
  std::vector<std::string> cp932Order;
  for (const std::string& name : ExpectedIndexOrder()) cp932Order.push_back(Cp932ToUtf8(name));
  EXPECT_NE(utf8, cp932Order);
}

TEST_F(JapanesePictureNames, PackHoldsTheCp932NamesTheEngineLooksUp) {
  const testing::QvxRun pack =
      testing::RunQvxpack({"pack", pictures_.string(), (folder_.game() / "dwq" / "bg0").string()});
  ASSERT_TRUE(pack.ok()) << pack.output;
  std::string error;
  const std::string bytes = testing::ReadWholeFile(index_);
  std::optional<PackIndex> index = PackIndex::Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
  ASSERT_TRUE(index) << error;
  EXPECT_TRUE(index->report().Clean()) << index->report().Describe();
  std::vector<std::string> names;
  for (int i = 0; i < index->count(); ++i) names.emplace_back(index->entry(i).name);
  EXPECT_EQ(names, ExpectedIndexOrder());
}

// A game whose control script loads every picture by its Japanese name onto a layer of its own.
TEST_F(JapanesePictureNames, AHeadlessGameLoadsEveryPictureFromThePack) {
  const testing::QvxRun pack =
      testing::RunQvxpack({"pack", pictures_.string(), (folder_.game() / "dwq" / "bg0").string()});
  ASSERT_TRUE(pack.ok()) << pack.output;
  folder_.WriteList("init/game.xtx", "frameTime 50\ndwqPackLevel 1\n");
  folder_.WriteList("spt/project.xtx", "sys\n");
  folder_.WriteList("spt/function.xtx", "stopf5 0\n");
  folder_.WriteList("spt/command.xtx", "title 0\n");
  ScriptAssembler script;
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    script.CommandLayerName(kLoadPictureCommand, static_cast<int32_t>(i), Cp932(kPictures[i].utf8));
  }
  const int idle = script.Label();
  script.Yield();
  script.Jump(idle);
  const std::vector<uint8_t> compiled = script.FinishFile();
  folder_.WriteBytes("spt/sys.spt", std::string(compiled.begin(), compiled.end()));

  std::unique_ptr<Platform> platform = CreateHeadlessPlatform();
  ASSERT_TRUE(platform->window->Create(WindowSpec{}));
  CCommonSystemFile systemFile;
  systemFile.ComputeFlagLayout();
  auto game = std::make_unique<CGame>(*platform, &systemFile, 64, 48, 32);
  ASSERT_TRUE(game->Setup());
  game->PrepareFirstFrame();
  game->FrameStep(50);
  game->FrameStep(50);

  for (size_t i = 0; i < boxes_.captions.size(); ++i) {
    EXPECT_EQ(boxes_.captions[i].find("LOADDWQ"), std::string::npos) << boxes_.texts[i];
  }
  for (size_t i = 0; i < std::size(kPictures); ++i) {
    SCOPED_TRACE(kPictures[i].utf8);
    const int layer = static_cast<int>(i);
    EXPECT_EQ(game->GetLayerPictureName(layer), "bg\\" + Cp932(kPictures[i].utf8));
    CPicture* picture = game->GetLayerPicture(layer);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->IsValid());
    ASSERT_EQ(picture->GetWidth(), kSide);
    EXPECT_EQ(picture->GetPixels()[kSide * kSide - 1], kPictures[i].colour);
  }
}

// topng takes the name as the author types it (UTF-8, any letter case); packlist prints the index
// names back in UTF-8, in the index's order.
TEST_F(JapanesePictureNames, TopngAndPacklistSpeakTheAuthorsNames) {
  const testing::QvxRun pack =
      testing::RunQvxpack({"pack", pictures_.string(), (folder_.game() / "dwq" / "bg0").string()});
  ASSERT_TRUE(pack.ok()) << pack.output;
  for (const NamedPicture& p : kPictures) {
    SCOPED_TRACE(p.utf8);
    const fs::path out = folder_.root() / "back.png";
    const testing::QvxRun topng = testing::RunQvxpack({"topng", index_.string(), p.utf8, out.string()});
    ASSERT_TRUE(topng.ok()) << topng.output;
    const RgbaImage image = testing::LoadScreenshot(out);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(kSide * kSide));
    EXPECT_EQ(image.pixels[0], p.colour);
  }
  const testing::QvxRun missing = testing::RunQvxpack({"topng", index_.string(), "bgアイウ", "x.png"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("bgアイウ"), std::string::npos) << missing.output;

  const testing::QvxRun list = testing::RunQvxpack({"packlist", index_.string()});
  ASSERT_TRUE(list.ok()) << list.output;
  std::istringstream lines(list.output);
  std::string line;
  std::getline(lines, line);  // the heading
  std::vector<std::string> listed;
  while (std::getline(lines, line)) listed.push_back(line.substr(0, line.find(' ')));
  std::vector<std::string> expected;
  for (const std::string& name : ExpectedIndexOrder()) expected.push_back(Cp932ToUtf8(name));
  EXPECT_EQ(listed, expected);
}

// A folder that cannot become a pack the engine reads is refused with the file named, and nothing is
// written.
TEST_F(JapanesePictureNames, NamesThePackCannotHoldAreRefusedByFile) {
  struct Case {
    const char* why;
    std::vector<std::string> files;
    std::vector<std::string> named;  // what the message must name
  };
  const Case cases[] = {
      {"no CP932 form", {"bgアイ", "bgé"}, {"bgé.png"}},
      {"no CP932 form (emoji)", {"bg\xF0\x9F\x98\x80"}, {"bg\xF0\x9F\x98\x80.png"}},
      {"same name after lowering", {"BGソ", "bgソ"}, {"BGソ.png", "bgソ.png"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path in = folder_.root() / ("refused" + std::to_string(n));
    const fs::path out = folder_.root() / ("out" + std::to_string(n++));
    fs::create_directories(in);
    for (const std::string& file : c.files) WriteSolidPng(in / (file + ".png"), 0x102030);
    const testing::QvxRun run = testing::RunQvxpack({"pack", in.string(), (out / "bg0").string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    for (const std::string& file : c.named) EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out)) << run.output;
  }
}

}  // namespace
}  // namespace qvx
