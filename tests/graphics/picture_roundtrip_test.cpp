// Pictures packed by qvxpack and loaded by the engine: every kind, 8-bit and 24-bit sources, with
// and without mask, valid rectangle and negative header height. Lossless kinds give back the
// source exactly; JPEG kinds stay within rounding of libjpeg-turbo's decode of the same stream on
// both decoder paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/picture.h"
#include "graphics/picture_resources.h"
#include "graphics/png_file.h"
#include "jpeg_stream_support.h"
#include "picture_support.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using picturetest::ReadFileBytes;
using picturetest::RunQvxpack;
using picturetest::TempGameFolder;

constexpr int kWidth = 37;  // odd: bitmap rows carry padding
constexpr int kHeight = 23;

// Holds one source picture in row order, with a packed 24-bit colour and a mask byte for each
// pixel.
struct Source {
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> alpha;
};

// A soft mask: transparent border of 2 columns left, 3 rows top, 4 columns right; a ramp of partial
// values inside, and fully opaque and fully transparent pixels both present.
uint8_t AlphaAt(int x, int y) {
  if (x < 2 || y < 3 || x >= kWidth - 4) return 0;
  // Inside the border the ramp rises by 12 per column and 3 per row, capped at 255. The top-left
  // inner pixel (2, 3) is 9, and from column 23 on every value is 255.
  return static_cast<uint8_t>(std::min(255, (x - 2) * 12 + y * 3));
}

// The eight-bit source uses at most 40 colours, one for each i from 0 to 39. They are all
// different because the top byte i * 6 differs for each i, so they fit a palette. The other source
// computes each channel from x and y.
Source MakeSource(bool eightBit) {
  Source s;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint32_t color;
      if (eightBit) {
        const uint32_t i = static_cast<uint32_t>((x / 3 + y / 2) % 40);
        color = (i * 6) << 16 | (255 - i * 5) << 8 | (i * 37 & 0xFF);
      } else {
        color = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 16 | static_cast<uint32_t>((y * 11) & 0xFF) << 8 |
                static_cast<uint32_t>((x * y) & 0xFF);
      }
      s.pixels.push_back(color);
      s.alpha.push_back(AlphaAt(x, y));
    }
  }
  return s;
}

enum class Kind { kPlain, kPlain8, kRowCoded, kJpeg444, kJpeg422, kJpeg420, kPng24, kPng8 };

// Each case gives the storage kind, whether a mask is stored, whether a valid rectangle is given,
// and whether the header height is written negative.
struct Case {
  Kind kind;
  bool mask;
  bool rect;
  bool negative;
};

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kPlain:
      return "plain";
    case Kind::kPlain8:
      return "plain8";
    case Kind::kRowCoded:
      return "rowcoded";
    case Kind::kJpeg444:
      return "jpeg444";
    case Kind::kJpeg422:
      return "jpeg422";
    case Kind::kJpeg420:
      return "jpeg420";
    case Kind::kPng24:
      return "png24";
    case Kind::kPng8:
      return "png8";
  }
  return "?";
}

// plain8, rowcoded and png8 get the 40-colour source. png24 and png8 pass the same --kind=png and
// differ only in the source fed in.
bool IsEightBitSource(Kind k) { return k == Kind::kPlain8 || k == Kind::kRowCoded || k == Kind::kPng8; }
bool IsJpeg(Kind k) { return k == Kind::kJpeg444 || k == Kind::kJpeg422 || k == Kind::kJpeg420; }

std::vector<std::string> Options(const Case& c) {
  std::vector<std::string> o;
  switch (c.kind) {
    case Kind::kPlain:
      o.push_back("--kind=plain");
      break;
    case Kind::kPlain8:
      o.push_back("--kind=plain8");
      break;
    case Kind::kRowCoded:
      o.push_back("--kind=rowcoded");
      break;
    case Kind::kJpeg444:
      o = {"--kind=jpeg", "--sampling=444"};
      break;
    case Kind::kJpeg422:
      o = {"--kind=jpeg", "--sampling=422"};
      break;
    case Kind::kJpeg420:
      // Only 4:2:0 sets a quality, 75.
      o = {"--kind=jpeg", "--sampling=420", "--quality=75"};
      break;
    case Kind::kPng24:
    case Kind::kPng8:
      o.push_back("--kind=png");
      break;
  }
  // The mask choice is always passed explicitly.
  o.push_back(c.mask ? "--mask" : "--no-mask");
  // The rectangle is read back as left 3, top 4, right 30, bottom 20.
  if (c.rect) o.push_back("--rect=3,4,30,20");
  if (c.negative) o.push_back("--negative-height");
  return o;
}

// Every kind gets 6 cases: mask off without a rectangle, and mask on with and without one, each
// with either header height. Row-coded also gets mask off with a rectangle, making 8, so there are
// 50 cases in all.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Kind k : {Kind::kPlain, Kind::kPlain8, Kind::kRowCoded, Kind::kJpeg444, Kind::kJpeg422, Kind::kJpeg420,
                 Kind::kPng24, Kind::kPng8}) {
    for (bool mask : {false, true}) {
      for (bool rect : {false, true}) {
        // A rectangle is stored only with a mask; row-coded pictures always carry one.
        if (rect && !mask && k != Kind::kRowCoded) continue;
        for (bool negative : {false, true}) cases.push_back({k, mask, rect, negative});
      }
    }
  }
  return cases;
}

class PictureRoundTrip : public ::testing::TestWithParam<Case> {};

// The source is written as PNG, packed by qvxpack into dwq/pic.dwq, loaded by the engine as "pic"
// and compared with the source. It is then turned back into PNG and compared again.
TEST_P(PictureRoundTrip, PackedByQvxpackLoadsAsTheSource) {
  const Case c = GetParam();
  TempGameFolder folder;
  const Source source = MakeSource(IsEightBitSource(c.kind));
  const fs::path png = folder.path() / "source.png";
  ASSERT_TRUE(WritePngFile(png.string(), source.pixels.data(), kWidth, kHeight, source.alpha.data()));
  std::vector<std::string> args = {"dwq"};
  for (const std::string& o : Options(c)) args.push_back(o);
  args.push_back(png.string());
  args.push_back((folder.path() / "dwq" / "pic.dwq").string());
  ASSERT_EQ(RunQvxpack(args), 0);
  const std::vector<uint8_t> file = ReadFileBytes(folder.path() / "dwq" / "pic.dwq");
  // A negative height appears in the header exactly when it was asked for.
  const dwq::Header header = dwq::ParseHeader(file.data());
  EXPECT_EQ(header.height < 0, c.negative);

  // Row-coded pictures carry a mask even with --no-mask, and that mask is all 255.
  const bool expectMask = c.mask || c.kind == Kind::kRowCoded;
  // Non-JPEG kinds are loaded once; JPEG kinds are loaded once on each decoder path.
  std::vector<JpegPath> paths = {JpegPath::kVector};
  if (IsJpeg(c.kind)) paths.push_back(JpegPath::kFloat);
  for (JpegPath path : paths) {
    SCOPED_TRACE(path == JpegPath::kFloat ? "float path" : "vector path");
    // The path is a shared setting of the loading resources, so it is set back to vector right
    // after the load.
    PictureResourcesForLoading().jpeg().SetPath(path);
    CPicture picture;
    ASSERT_EQ(picture.LoadDWQ("pic"), 1);
    PictureResourcesForLoading().jpeg().SetPath(JpegPath::kVector);
    ASSERT_EQ(picture.GetWidth(), kWidth);
    ASSERT_EQ(picture.GetHeight(), kHeight);
    EXPECT_TRUE(picture.IsValid());
    EXPECT_FALSE(picture.Is8Bit());
    const std::vector<uint32_t> pixels(picture.GetPixels(), picture.GetPixels() + kWidth * kHeight);
    if (IsJpeg(c.kind)) {
      // The JPEG stream is the payload after the .dwq header. The reference decode uses the
      // transform matching the path, and the engine must stay within 2 (float) or 3 (vector) per
      // channel, and within 0.5 on average.
      const std::vector<uint8_t> jpeg(file.begin() + dwq::kHeaderSize,
                                      file.begin() + dwq::kHeaderSize + header.payloadSize);
      std::vector<uint32_t> reference;
      int w = 0, h = 0;
      const bool floating = path == JpegPath::kFloat;
      ASSERT_TRUE(jpegtest::DecodeWithLibjpeg(
          jpeg, floating ? jpegtest::ReferenceTransform::kFloat : jpegtest::ReferenceTransform::kIntegerSlow,
          &reference, &w, &h));
      EXPECT_LE(jpegtest::MaxChannelDifference(pixels, reference), floating ? 2 : 3);
      EXPECT_LE(jpegtest::MeanChannelDifference(pixels, reference), 0.5);
      // And the picture is still the source, give or take JPEG's loss.
      EXPECT_LE(jpegtest::MeanChannelDifference(pixels, source.pixels), 12.0);
    } else {
      EXPECT_EQ(pixels, source.pixels);
    }
    ASSERT_EQ(picture.HasMask(), expectMask);
    if (expectMask) {
      const std::vector<uint8_t> mask(picture.GetMask(), picture.GetMask() + kWidth * kHeight);
      EXPECT_EQ(mask, c.mask ? source.alpha : std::vector<uint8_t>(mask.size(), 255));
    }
    // Without a stored rectangle the valid rectangle is derived: from the mask when the source
    // mask was stored, otherwise it is the whole picture.
    const PictureRect valid = picture.GetValidRect();
    if (c.rect) {
      EXPECT_TRUE(picture.HeaderHasRect());
      EXPECT_EQ(valid.left, 3);
      EXPECT_EQ(valid.top, 4);
      EXPECT_EQ(valid.right, 30);
      EXPECT_EQ(valid.bottom, 20);
    } else if (c.mask) {
      // Computed from the mask: one column/row of margin before the content, the right edge two
      // columns past the last opaque column (37 wide, last opaque column 32), the bottom at the height.
      EXPECT_EQ(valid.left, 1);
      EXPECT_EQ(valid.top, 2);
      EXPECT_EQ(valid.right, 35);
      EXPECT_EQ(valid.bottom, kHeight);
    } else {
      EXPECT_EQ(valid.left, 0);
      EXPECT_EQ(valid.top, 0);
      EXPECT_EQ(valid.right, kWidth);
      EXPECT_EQ(valid.bottom, kHeight);
    }
  }

  // With keep8Bit the palette kinds load as indexes plus a palette, and looking up each index must
  // give the source colour exactly.
  if (c.kind == Kind::kPlain8 || c.kind == Kind::kRowCoded) {
    // keep8Bit: indexes through the palette give the source back.
    CPicture indexed;
    ASSERT_EQ(indexed.LoadDWQ("pic", true), 1);
    ASSERT_TRUE(indexed.Is8Bit());
    ASSERT_NE(indexed.GetPalette(), nullptr);
    for (int i = 0; i < kWidth * kHeight; ++i) {
      ASSERT_EQ(indexed.GetPalette()[indexed.GetIndexes()[i]], source.pixels[static_cast<size_t>(i)]) << i;
    }
  }

  // And back to PNG through qvxpack topng: the same pixels and the mask as alpha.
  const fs::path back = folder.path() / "back.png";
  // topng writes the .dwq back out as PNG. Alpha is present exactly when the picture has a mask,
  // and the pixels must match except for JPEG kinds. Alpha must equal the source mask when one was
  // stored.
  ASSERT_EQ(RunQvxpack({"topng", (folder.path() / "dwq" / "pic.dwq").string(), back.string()}), 0);
  RgbaImage image;
  std::string error;
  ASSERT_TRUE(DecodePngToRgba(ReadFileBytes(back), &image, &error)) << error;
  EXPECT_EQ(image.hasAlpha, expectMask);
  if (!IsJpeg(c.kind)) {
    EXPECT_EQ(image.pixels, source.pixels);
  }
  if (c.mask) {
    EXPECT_EQ(image.alpha, source.alpha);
  }
}

// Gives test names such as jpeg420_mask_rect_negative or plain_nomask.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(KindName(c.kind)) + (c.mask ? "_mask" : "_nomask") + (c.rect ? "_rect" : "") +
         (c.negative ? "_negative" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PictureRoundTrip, ::testing::ValuesIn(AllCases()), CaseName);

// A JPEG stored in RGB (Adobe transform 0, identifiers 'R', 'G', 'B'): as a qvxpack source it is
// decoded in its own colours and stored losslessly or re-encoded as YCbCr; as the payload of a .dwq
// the engine decodes it in the same colours. Taken as YCbCr it comes out in other colours entirely.
TEST(QvxpackPictures, RgbJpegKeepsItsColours) {
  TempGameFolder folder;
  constexpr int kSide = 48;
  const std::vector<uint32_t> source = jpegtest::MakeTestPicture(kSide, kSide);
  jpegtest::EncodeOptions options;
  options.quality = 95;
  // Luma sampling factors of 1 both ways and quality 95 keep the fixture close to the source,
  // which the reference decode below checks.
  options.lumaHorizontal = options.lumaVertical = 1;
  options.colour = jpegtest::StoredColour::kRgbAdobeAndIds;
  const std::vector<uint8_t> rgbJpeg = jpegtest::EncodeWithLibjpeg(source, kSide, kSide, options);
  ASSERT_FALSE(rgbJpeg.empty());
  std::vector<uint32_t> reference;
  int w = 0, h = 0;
  ASSERT_TRUE(jpegtest::DecodeWithLibjpeg(rgbJpeg, jpegtest::ReferenceTransform::kIntegerSlow, &reference, &w, &h));
  ASSERT_LE(jpegtest::MeanChannelDifference(reference, source), 3.0) << "the fixture is the source, give or take JPEG";
  const fs::path jpg = folder.path() / "rgb.jpg";
  picturetest::WriteFileBytes(jpg, rgbJpeg);

  // Loads one .dwq and returns its pixels. When the size is wrong it returns an empty vector,
  // after the size checks have already failed.
  auto load = [&](const std::string& name) {
    CPicture picture;
    EXPECT_EQ(picture.LoadDWQ(name.c_str()), 1) << name;
    EXPECT_EQ(picture.GetWidth(), kSide);
    EXPECT_EQ(picture.GetHeight(), kSide);
    if (picture.GetWidth() != kSide || picture.GetHeight() != kSide) return std::vector<uint32_t>();
    return std::vector<uint32_t>(picture.GetPixels(), picture.GetPixels() + kSide * kSide);
  };
  // Packed losslessly from the decoded RGB JPEG, the picture must be within 1 of the reference.
  ASSERT_EQ(RunQvxpack({"dwq", "--kind=png", jpg.string(), (folder.path() / "dwq" / "lossless.dwq").string()}), 0);
  EXPECT_LE(jpegtest::MaxChannelDifference(load("lossless"), reference), 1);
  // Re-encoded as JPEG at quality 95 with 4:4:4 sampling, the mean difference must stay within 2.
  ASSERT_EQ(RunQvxpack({"dwq", "--kind=jpeg", "--quality=95", "--sampling=444", jpg.string(),
                        (folder.path() / "dwq" / "again.dwq").string()}),
            0);
  EXPECT_LE(jpegtest::MeanChannelDifference(load("again"), reference), 2.0);

  // Here the RGB stream itself is the .dwq payload, with no mask.
  folder.Write("dwq/payload.dwq", dwq::WriteJpeg(rgbJpeg, kSide, kSide, nullptr, {}));
  for (JpegPath path : {JpegPath::kVector, JpegPath::kFloat}) {
    PictureResourcesForLoading().jpeg().SetPath(path);
    CPicture picture;
    ASSERT_EQ(picture.LoadDWQ("payload"), 1);
    const std::vector<uint32_t> pixels(picture.GetPixels(), picture.GetPixels() + kSide * kSide);
    EXPECT_LE(jpegtest::MaxChannelDifference(pixels, reference), 3) << (path == JpegPath::kFloat ? "float" : "vector");
  }
  // Restores the default path for later tests.
  PictureResourcesForLoading().jpeg().SetPath(JpegPath::kVector);
}

// Per the table, qvxpack exits with 1 on input it cannot store and with 2 on a bad command line.
TEST(QvxpackPictures, RefusesWhatItCannotStore) {
  TempGameFolder folder;
  const Source full = MakeSource(false);
  // 600 pixels of i * 977 are all different, since the largest, 599 * 977, is below 2^24, which is
  // far more than 256 colours.
  std::vector<uint32_t> many(300 * 2);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint32_t>(i * 977);
  const fs::path colorful = folder.path() / "many.png";
  ASSERT_TRUE(WritePngFile(colorful.string(), many.data(), 300, 2));
  const fs::path soft = folder.path() / "soft.png";
  ASSERT_TRUE(WritePngFile(soft.string(), full.pixels.data(), kWidth, kHeight, full.alpha.data()));
  const fs::path text = folder.path() / "text.png";
  // Five bytes of text are written under a .png name.
  picturetest::WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o'});
  const std::string out = (folder.path() / "out.dwq").string();
  struct Refusal {
    std::vector<std::string> args;
    int code;
  };
  const Refusal refusals[] = {
      {{"dwq", "--kind=plain8", colorful.string(), out}, 1},  // more than 256 colours
      {{"dwq", "--kind=rowcoded", colorful.string(), out}, 1},
      {{"dwq", "--kind=plain", text.string(), out}, 1},                         // not a picture
      {{"dwq", "--kind=plain", "--no-mask", "--rect", soft.string(), out}, 1},  // rectangle without mask
      {{"dwq", "--kind=plain", "--rect=0,0,99,5", soft.string(), out}, 1},      // rectangle outside
      {{"dwq", "--kind=gif", soft.string(), out}, 2},
      {{"dwq", "--quality=0", soft.string(), out}, 2},
      {{"dwq", "--sampling=411", soft.string(), out}, 2},
      {{"dwq", soft.string()}, 2},
      {{"topng", text.string(), out}, 1},
  };
  for (const Refusal& r : refusals) {
    // The trace shows the second argument, which is the first option or the input.
    SCOPED_TRACE(r.args[1]);
    EXPECT_EQ(RunQvxpack(r.args), r.code);
  }
  // No refusal leaves the output file behind.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace qvx
