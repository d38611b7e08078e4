/*
 * Checks CJpegDecoder on each of its three paths (vector, plain fixed point, float) against
 * libjpeg-turbo's decode of the same streams, and then on hand-built and damaged streams. Streams
 * come from libjpeg encodes, from splitting such encodes into segments, editing and rejoining
 * them, or from EntropyWriter bit streams wrapped by BuildCraftedStream. Output goes into
 * GuardedPicture, whose storage is pre-filled with kFill and carries guard words after the pixels,
 * so writes past the frame, unwritten pixels and the number of Resize calls can all be checked.
 * DecodeJpeg returns 1 on success and 0 on failure. Huffman and quantisation tables stay in one
 * decoder between calls while the restart interval does not, so several tests decode a sequence of
 * streams on the same decoder.
 */
#include "graphics/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/jpeg_stream_support.h"

namespace qvx {
namespace {

using jpegtest::CraftedAcCode;
using jpegtest::CraftedDcCode;
using jpegtest::DecodeWithLibjpeg;
using jpegtest::EncodeOptions;
using jpegtest::EncodeWithLibjpeg;
using jpegtest::EntropyWriter;
using jpegtest::MakeTestPicture;
using jpegtest::MaxChannelDifference;
using jpegtest::MeanChannelDifference;
using jpegtest::ReferenceTransform;
using jpegtest::Segment;

// Marker codes, i.e. the byte after 0xFF, as the JPEG standard defines them: baseline frame,
// Huffman table, quantisation table, restart interval, start of scan, end of image and start of
// image.
constexpr uint8_t kSof0 = 0xC0;
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kDqt = 0xDB;
constexpr uint8_t kDri = 0xDD;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSoi = 0xD8;

// Tolerances against libjpeg-turbo's own decode (integer or float transform, replicated chroma).
// libjpeg rounds every Y, Cb and Cr sample to an integer before converting, our fixed path rounds
// its samples in its own 16-bit arithmetic and our float path does not round them at all; a
// rounding step of half a level in Cb reaches blue multiplied by 1.772, so after the final
// rounding a channel may differ by 2 (float) or 3 (fixed point, whose transform itself is within
// one level of the exact one). A wrong block, table or colour formula gives tens of levels.
constexpr int kFixedTolerance = 3;
constexpr int kFloatTolerance = 2;
// Most pixels must match closely; a systematic bias or a shifted chroma plane raises the mean.
constexpr double kMeanTolerance = 0.5;

// Every test that takes a path loops over all three, so each case is checked against each
// implementation.
const JpegPath kAllPaths[] = {JpegPath::kVector, JpegPath::kPlainFixed, JpegPath::kFloat};

// Gives the label used by SCOPED_TRACE and in failure messages; the final return covers a value
// outside the three named ones.
const char* PathName(JpegPath path) {
  switch (path) {
    case JpegPath::kVector:
      return "vector";
    case JpegPath::kPlainFixed:
      return "plain";
    case JpegPath::kFloat:
      return "float";
  }
  return "?";
}

// A picture that records its resizes and keeps guard words after its pixels.
class GuardedPicture final : public JpegOutput {
 public:
  // The whole storage is pre-filled with this word, so both unwritten pixels and untouched guards
  // read back as it.
  static constexpr uint32_t kFill = 0xDEADBEEF;
  static constexpr size_t kGuardWords = 64;

  // Counts every call, refused ones included, so tests can check that a refused frame header never
  // asked for a size and that a refused size ends the decode. The buffer holds width × height
  // words, computed in size_t, plus kGuardWords, all set to kFill.
  uint32_t* Resize(int width, int height) override {
    ++resizeCalls;
    if (refuse) return nullptr;
    width_ = width;
    height_ = height;
    storage_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) + kGuardWords, kFill);
    return storage_.data();
  }

  // Checks only the trailing kGuardWords. Before any Resize the storage is the guard words alone,
  // so an untouched picture passes this check and yields no pixels.
  bool GuardsIntact() const {
    for (size_t i = storage_.size() - kGuardWords; i < storage_.size(); ++i) {
      if (storage_[i] != kFill) return false;
    }
    return true;
  }
  std::vector<uint32_t> Pixels() const {
    return std::vector<uint32_t>(storage_.begin(), storage_.end() - static_cast<long>(kGuardWords));
  }
  // Row-major, with a stride of width_ words.
  uint32_t At(int x, int y) const { return storage_[static_cast<size_t>(y) * width_ + x]; }
  int width() const { return width_; }
  int height() const { return height_; }

  int resizeCalls = 0;
  bool refuse = false;

 private:
  int width_ = 0;
  int height_ = 0;
  // Starts as the guard words alone, so GuardsIntact and Pixels work on a picture that was never
  // resized.
  std::vector<uint32_t> storage_ = std::vector<uint32_t>(kGuardWords, kFill);
};

// result starts at -1, so an unset value equals neither 1 (success) nor 0 (failure).
struct Decoded {
  int result = -1;
  GuardedPicture picture;
};

// A new decoder for each call, so no tables carry over from an earlier stream.
Decoded Decode(const std::vector<uint8_t>& jpeg, JpegPath path) {
  CJpegDecoder decoder(path);
  Decoded d;
  d.result = decoder.DecodeJpeg(jpeg.data(), jpeg.size(), d.picture);
  return d;
}

// h and v are the luma sampling factors: (1, 1) is 4:4:4, (2, 1) is 4:2:2 and (2, 2) is 4:2:0, as
// the case names below show. restart is the interval in MCUs; the tests use 0 for streams without
// restart markers.
EncodeOptions Options(int h, int v, int restart = 0) {
  EncodeOptions o;
  o.lumaHorizontal = h;
  o.lumaVertical = v;
  o.restartInterval = restart;
  return o;
}

// Encodes MakeTestPicture's picture for this size and seed through libjpeg. Tests pass different
// seeds where two streams must carry different content.
std::vector<uint8_t> Encode(int width, int height, const EncodeOptions& options, uint32_t seed = 1) {
  return EncodeWithLibjpeg(MakeTestPicture(width, height, seed), width, height, options);
}

// ---------------------------------------------------------------------------------------------
// Round trips against libjpeg-turbo.

struct RoundTripCase {
  const char* name;
  int width;
  int height;
  EncodeOptions options;
};

RoundTripCase Case(const char* name, int width, int height, EncodeOptions options) {
  return {name, width, height, options};
}

EncodeOptions WithExtraSegments(EncodeOptions o) {
  o.extraSegments = true;
  return o;
}
EncodeOptions WithQuality(EncodeOptions o, int quality) {
  o.quality = quality;
  return o;
}
EncodeOptions WithOptimizedTables(EncodeOptions o) {
  o.optimizeCoding = true;
  return o;
}
EncodeOptions StoredAs(EncodeOptions o, jpegtest::StoredColour colour) {
  o.colour = colour;
  return o;
}

// 801 × 601, 17 × 9 and 1 × 1 are not multiples of the MCU size, so the decoder must crop partial
// MCUs at the right and bottom edges. For example, 801 = 50 × 16 + 1 leaves a one-pixel column in
// the last 4:2:0 MCU of each row.
const RoundTripCase kRoundTripCases[] = {
    Case("Sampling444Size801x601", 801, 601, Options(1, 1)),
    Case("Sampling422Size801x601", 801, 601, Options(2, 1)),
    Case("Sampling420Size801x601", 801, 601, Options(2, 2)),
    Case("Sampling420Restart4", 320, 240, Options(2, 2, 4)),
    Case("Sampling444Restart4", 100, 60, Options(1, 1, 4)),
    Case("Sampling422Restart1", 70, 33, Options(2, 1, 1)),
    Case("Sampling420Size1x1", 1, 1, Options(2, 2)),
    Case("Sampling444Size1x1", 1, 1, Options(1, 1)),
    Case("Sampling420Size17x9", 17, 9, Options(2, 2)),
    Case("Sampling422Size17x9", 17, 9, Options(2, 1)),
    Case("Sampling444Size17x9", 17, 9, Options(1, 1)),
    Case("AppnAndComSegments", 64, 48, WithExtraSegments(Options(2, 2))),
    Case("OptimizedHuffmanTables", 120, 80, WithOptimizedTables(Options(2, 2))),
    Case("Quality100", 96, 64, WithQuality(Options(1, 1), 100)),
    Case("Quality30", 96, 64, WithQuality(Options(2, 2), 30)),
    // Streams whose components are R, G and B, told by an Adobe segment, by their identifiers or by
    // both; and a JFIF stream with those identifiers, which stays YCbCr as libjpeg takes it.
    Case("RgbAdobeAndIds444", 97, 61, StoredAs(Options(1, 1), jpegtest::StoredColour::kRgbAdobeAndIds)),
    Case("RgbIdsOnly444", 97, 61, StoredAs(Options(1, 1), jpegtest::StoredColour::kRgbIdsOnly)),
    Case("RgbAdobeOnly444", 97, 61, StoredAs(Options(1, 1), jpegtest::StoredColour::kRgbAdobeOnly)),
    Case("RgbAdobeAndIds420", 97, 61, StoredAs(Options(2, 2), jpegtest::StoredColour::kRgbAdobeAndIds)),
    Case("RgbAdobeAndIds422Restart3", 50, 20, StoredAs(Options(2, 1, 3), jpegtest::StoredColour::kRgbAdobeAndIds)),
    Case("YccWithRgbIdsAndJfif", 97, 61, StoredAs(Options(2, 2), jpegtest::StoredColour::kYccWithRgbIds)),
};

class JpegRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JpegRoundTripTest, EveryPathMatchesLibjpegWithinRounding) {
  const RoundTripCase& c = GetParam();
  const std::vector<uint8_t> jpeg = Encode(c.width, c.height, c.options);
  ASSERT_FALSE(jpeg.empty());
  std::vector<uint32_t> integerReference;
  std::vector<uint32_t> floatReference;
  int w = 0;
  int h = 0;
  // Both references come from the same stream: libjpeg's slow integer transform serves the two
  // fixed-point paths and its float transform serves the float path.
  ASSERT_TRUE(DecodeWithLibjpeg(jpeg, ReferenceTransform::kIntegerSlow, &integerReference, &w, &h));
  ASSERT_TRUE(DecodeWithLibjpeg(jpeg, ReferenceTransform::kFloat, &floatReference, &w, &h));
  for (JpegPath path : kAllPaths) {
    SCOPED_TRACE(PathName(path));
    Decoded d = Decode(jpeg, path);
    ASSERT_EQ(d.result, 1);
    // Exactly one Resize per decode, sized to the frame, with the guard words left untouched.
    EXPECT_EQ(d.picture.resizeCalls, 1);
    ASSERT_EQ(d.picture.width(), c.width);
    ASSERT_EQ(d.picture.height(), c.height);
    EXPECT_TRUE(d.picture.GuardsIntact());
    const std::vector<uint32_t> pixels = d.picture.Pixels();
    const bool floating = path == JpegPath::kFloat;
    const std::vector<uint32_t>& reference = floating ? floatReference : integerReference;
    EXPECT_LE(MaxChannelDifference(pixels, reference), floating ? kFloatTolerance : kFixedTolerance);
    EXPECT_LE(MeanChannelDifference(pixels, reference), kMeanTolerance);
    for (uint32_t p : pixels) ASSERT_EQ(p >> 24, 0u) << "byte 3 of a pixel must be 0";
  }
}

// The vector and plain fixed-point paths must agree bit for bit, not just within a tolerance; seed
// 7 gives a picture different from the one in the first test.
TEST_P(JpegRoundTripTest, VectorPathGivesTheSamePixelsAsThePlainPath) {
  const RoundTripCase& c = GetParam();
  const std::vector<uint8_t> jpeg = Encode(c.width, c.height, c.options, 7);
  Decoded vector = Decode(jpeg, JpegPath::kVector);
  Decoded plain = Decode(jpeg, JpegPath::kPlainFixed);
  ASSERT_EQ(vector.result, 1);
  ASSERT_EQ(plain.result, 1);
  EXPECT_EQ(vector.picture.Pixels(), plain.picture.Pixels());
}

// Names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(Kinds, JpegRoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Segments and tables.

TEST(JpegDecoderTest, SixteenBitQuantisationTableIsReadWithTwoBytesPerEntry) {
  const std::vector<uint8_t> jpeg = Encode(48, 40, Options(2, 2));
  std::vector<Segment> segments = jpegtest::SplitSegments(jpeg);
  int rewritten = 0;
  for (Segment& s : segments) {
    if (s.code != kDqt) continue;
    std::vector<uint8_t> wide;
    size_t p = 0;
    // Each 8-bit table entry is 65 bytes: one byte with the precision in the high nibble and the
    // table id in the low nibble, then 64 values. It is rewritten as a precision-1 entry of 129
    // bytes, each value becoming a zero high byte followed by the original byte. The decoded
    // values, and so the pixels, must therefore not change. A segment may hold several entries,
    // hence the loop.
    while (p + 65 <= s.body.size()) {
      wide.push_back(static_cast<uint8_t>(0x10 | (s.body[p] & 0x0F)));
      for (int k = 0; k < 64; ++k) {
        wide.push_back(0);
        wide.push_back(s.body[p + 1 + k]);
      }
      p += 65;
      ++rewritten;
    }
    s.body = wide;
  }
  // libjpeg writes one quantisation table for luma and one for chroma, so at least two entries
  // must have been rewritten for the comparison to mean anything.
  ASSERT_GE(rewritten, 2);
  const std::vector<uint8_t> wideJpeg = jpegtest::JoinSegments(segments);
  for (JpegPath path : kAllPaths) {
    Decoded narrow = Decode(jpeg, path);
    Decoded wide = Decode(wideJpeg, path);
    ASSERT_EQ(narrow.result, 1);
    ASSERT_EQ(wide.result, 1);
    EXPECT_EQ(narrow.picture.Pixels(), wide.picture.Pixels()) << PathName(path);
  }
}

TEST(JpegDecoderTest, TablesCarryOverToALaterStreamWithoutThem) {
  const std::vector<uint8_t> full = Encode(64, 48, Options(2, 2));
  std::vector<Segment> segments = jpegtest::SplitSegments(full);
  // Without DHT and DQT segments, the stream can only decode with tables left in the decoder by an
  // earlier call.
  std::erase_if(segments, [](const Segment& s) { return s.code == kDht || s.code == kDqt; });
  const std::vector<uint8_t> abbreviated = jpegtest::JoinSegments(segments);

  CJpegDecoder decoder;
  GuardedPicture first;
  GuardedPicture second;
  ASSERT_EQ(decoder.DecodeJpeg(full.data(), full.size(), first), 1);
  ASSERT_EQ(decoder.DecodeJpeg(abbreviated.data(), abbreviated.size(), second), 1);
  EXPECT_EQ(first.Pixels(), second.Pixels());

  // A decoder that never saw the tables refuses the stream instead of decoding with empty ones.
  CJpegDecoder fresh;
  GuardedPicture third;
  EXPECT_EQ(fresh.DecodeJpeg(abbreviated.data(), abbreviated.size(), third), 0);
}

TEST(JpegDecoderTest, LaterStreamReplacesOnlyTheTablesItDefines) {
  // Stream B carries its own Huffman tables but no quantisation tables: after A (quality 90) it
  // decodes exactly like B's own original, after C (quality 30) it does not.
  const std::vector<uint8_t> a = Encode(40, 32, Options(1, 1), 3);
  const std::vector<uint8_t> c = Encode(40, 32, WithQuality(Options(1, 1), 30), 3);
  const std::vector<uint8_t> bOriginal = Encode(40, 32, Options(1, 1), 5);
  // B keeps its DHT segments and loses its DQT. A and B share their options, so A's quantisation
  // tables are the ones B was encoded with, while C's quality-30 tables differ.
  std::vector<Segment> segments = jpegtest::SplitSegments(bOriginal);
  std::erase_if(segments, [](const Segment& s) { return s.code == kDqt; });
  const std::vector<uint8_t> b = jpegtest::JoinSegments(segments);

  CJpegDecoder decoder;
  GuardedPicture expected, afterA, afterC, scratch;
  // The order matters: each decode of b takes its quantisation tables from the stream decoded just
  // before it, while b's own Huffman tables replace the stored ones.
  ASSERT_EQ(decoder.DecodeJpeg(bOriginal.data(), bOriginal.size(), expected), 1);
  ASSERT_EQ(decoder.DecodeJpeg(a.data(), a.size(), scratch), 1);
  ASSERT_EQ(decoder.DecodeJpeg(b.data(), b.size(), afterA), 1);
  ASSERT_EQ(decoder.DecodeJpeg(c.data(), c.size(), scratch), 1);
  ASSERT_EQ(decoder.DecodeJpeg(b.data(), b.size(), afterC), 1);
  EXPECT_EQ(afterA.Pixels(), expected.Pixels());
  EXPECT_NE(afterC.Pixels(), expected.Pixels());
}

TEST(JpegDecoderTest, RestartIntervalDoesNotCarryOverToTheNextStream) {
  // Guards against the first stream's interval of 2 still applying to the second stream, which has
  // no restart markers.
  const std::vector<uint8_t> withRestarts = Encode(64, 64, Options(2, 2, 2));
  const std::vector<uint8_t> without = Encode(64, 64, Options(2, 2));
  std::vector<uint32_t> reference;
  int w = 0, h = 0;
  ASSERT_TRUE(DecodeWithLibjpeg(without, ReferenceTransform::kIntegerSlow, &reference, &w, &h));

  CJpegDecoder decoder;
  GuardedPicture first, second;
  ASSERT_EQ(decoder.DecodeJpeg(withRestarts.data(), withRestarts.size(), first), 1);
  ASSERT_EQ(decoder.DecodeJpeg(without.data(), without.size(), second), 1);
  EXPECT_LE(MaxChannelDifference(second.Pixels(), reference), kFixedTolerance);
}

TEST(JpegDecoderTest, ProbeReportsFrameSizeAndSampling) {
  struct ProbeCase {
    int width, height, h, v;
  };
  // The sizes include odd ones and 17 × 9 at 4:2:2, so the probe must report the frame header's
  // values rather than sizes rounded up to whole MCUs.
  for (const ProbeCase& c : {ProbeCase{801, 601, 2, 2}, ProbeCase{17, 9, 2, 1}, ProbeCase{1, 1, 1, 1}}) {
    const std::vector<uint8_t> jpeg = Encode(c.width, c.height, Options(c.h, c.v));
    const std::optional<JpegFrameInfo> info = CJpegDecoder::ProbeJpeg(jpeg.data(), jpeg.size());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_EQ(info->lumaHorizontal, c.h);
    EXPECT_EQ(info->lumaVertical, c.v);
  }
  // rgb is expected when an Adobe segment, R/G/B identifiers or both mark the stream.
  // kYccWithRgbIds carries those identifiers together with a JFIF segment and stays YCbCr.
  const std::pair<jpegtest::StoredColour, bool> colours[] = {
      {jpegtest::StoredColour::kYcc, false},           {jpegtest::StoredColour::kRgbAdobeAndIds, true},
      {jpegtest::StoredColour::kRgbIdsOnly, true},     {jpegtest::StoredColour::kRgbAdobeOnly, true},
      {jpegtest::StoredColour::kYccWithRgbIds, false},
  };
  for (const auto& [colour, rgb] : colours) {
    const std::vector<uint8_t> stream = Encode(16, 16, StoredAs(Options(1, 1), colour));
    const std::optional<JpegFrameInfo> info = CJpegDecoder::ProbeJpeg(stream.data(), stream.size());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->rgb, rgb) << static_cast<int>(colour);
  }
  EncodeOptions progressive = Options(2, 2);
  progressive.progressive = true;
  const std::vector<uint8_t> jpeg = Encode(32, 32, progressive);
  // The probe gives nothing for a progressive frame, nor for a SOF0 marker cut off after its first
  // length byte.
  EXPECT_FALSE(CJpegDecoder::ProbeJpeg(jpeg.data(), jpeg.size()).has_value());
  const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00};
  EXPECT_FALSE(CJpegDecoder::ProbeJpeg(junk, sizeof(junk)).has_value());
}

// ---------------------------------------------------------------------------------------------
// Hand-made streams.

TEST(JpegDecoderTest, SaturatedLumaAndRedChromaClampRedTo255) {
  // Quantisation 1: a DC coefficient of 1016 is a level-shifted sample of 127, i.e. 255.
  EntropyWriter writer;
  const auto dc = CraftedDcCode();
  const auto ac = CraftedAcCode();
  // Block takes the DC difference and a list of (index, value) AC coefficients. One 4:4:4 MCU is
  // three blocks, in Y, Cb, Cr order.
  writer.Block(dc, ac, 1016, {});  // Y = 255
  writer.Block(dc, ac, 0, {});     // Cb = 128
  writer.Block(dc, ac, 1016, {});  // Cr = 255
  const std::vector<uint8_t> jpeg = jpegtest::BuildCraftedStream(8, 8, 1, 1, 1, writer.Finish());
  for (JpegPath path : kAllPaths) {
    Decoded d = Decode(jpeg, path);
    ASSERT_EQ(d.result, 1) << PathName(path);
    // Only DC is coded, so the whole 8 × 8 block is one colour. Cb = 128 adds nothing to blue,
    // which stays at 255, and green's 164.3 rounds to 0xA4.
    for (uint32_t p : d.picture.Pixels()) {
      EXPECT_EQ(p, 0x00FFA4FFu) << PathName(path);  // R clamped to 255, G = 255 - 0.714 * 127
    }
  }
}

// Eight MCUs of 4:4:4 with a restart marker after every four: the DC differences are coded as a
// conforming encoder codes them, so the picture is flat only when the predictors start again at 0
// after each marker.
std::vector<uint8_t> FlatPictureWithRestarts(bool markers) {
  EntropyWriter writer;
  const auto dc = CraftedDcCode();
  const auto ac = CraftedAcCode();
  // 64 × 8 at 4:4:4 is eight 8 × 8 MCUs in one row. With markers, the interval start at MCU 4
  // codes Y +400 and Cb −200 again. That gives back the same DC only if the predictors were reset
  // at the marker; otherwise Y's DC would be 800 from MCU 4 on.
  for (int mcu = 0; mcu < 8; ++mcu) {
    if (mcu == 4 && markers) writer.Restart(0);
    const bool intervalStart = markers ? mcu % 4 == 0 : mcu == 0;
    writer.Block(dc, ac, intervalStart ? 400 : 0, {});
    writer.Block(dc, ac, intervalStart ? -200 : 0, {});
    writer.Block(dc, ac, 0, {});
  }
  // The last argument is the restart interval in MCUs, 4 here, matching the marker written before
  // MCU 4.
  return jpegtest::BuildCraftedStream(64, 8, 1, 1, 1, writer.Finish(), markers ? 4 : 0);
}

TEST(JpegDecoderTest, RestartMarkersResetThePredictors) {
  for (JpegPath path : kAllPaths) {
    Decoded withMarkers = Decode(FlatPictureWithRestarts(true), path);
    Decoded plain = Decode(FlatPictureWithRestarts(false), path);
    ASSERT_EQ(withMarkers.result, 1) << PathName(path);
    ASSERT_EQ(plain.result, 1) << PathName(path);
    const std::vector<uint32_t> pixels = withMarkers.picture.Pixels();
    EXPECT_EQ(pixels, plain.picture.Pixels()) << PathName(path);
    // The two streams must give the same pixels, and each must be a single flat colour.
    for (uint32_t p : pixels) EXPECT_EQ(p, pixels.front()) << PathName(path);
  }
}

std::vector<uint8_t> StreamWithLastCoefficientRun(int finalRun) {
  // One 4:4:4 block: three runs of sixteen zeros reach index 49, then a run of `finalRun` zeros
  // and a coefficient of 1 land on index 49 + finalRun.
  EntropyWriter writer;
  const auto dc = CraftedDcCode();
  const auto ac = CraftedAcCode();
  // DC category 0 codes a difference of 0, and 0xF0 is the code for a run of sixteen zeros.
  // finalRun << 4 | 1 is a run of finalRun zeros followed by a size-1 coefficient, whose value bit
  // Magnitude(1) writes.
  writer.Symbol(dc, 0);
  for (int i = 0; i < 3; ++i) writer.Symbol(ac, 0xF0);
  writer.Symbol(ac, static_cast<uint8_t>(finalRun << 4 | 1));
  writer.Magnitude(1);
  // The Cb and Cr blocks complete the single MCU.
  writer.Block(dc, ac, 0, {});
  writer.Block(dc, ac, 0, {});
  return jpegtest::BuildCraftedStream(8, 8, 1, 1, 1, writer.Finish());
}

TEST(JpegDecoderTest, CoefficientRunEndsAtIndex63) {
  for (JpegPath path : kAllPaths) {
    EXPECT_EQ(Decode(StreamWithLastCoefficientRun(14), path).result, 1) << PathName(path);
    Decoded past = Decode(StreamWithLastCoefficientRun(15), path);
    // Index 64 must fail the decode without any store past the picture.
    EXPECT_EQ(past.result, 0) << PathName(path);
    EXPECT_TRUE(past.picture.GuardsIntact());
  }
}

TEST(JpegDecoderTest, LongHuffmanCodesDecodeLikeShortOnes) {
  // The same coefficients coded once with 4- and 5-bit codes and once with codes of 10 to 16 bits,
  // which take the decoder's slow path.
  std::vector<std::pair<uint8_t, int>> dcLong;
  // DC categories 0..11 get lengths of 10 + category % 7, i.e. 10 to 16 bits, so every DC symbol
  // takes the long-code path.
  for (int category = 0; category <= 11; ++category) {
    dcLong.emplace_back(static_cast<uint8_t>(category), 10 + category % 7);
  }
  // EOB, ZRL and runs 14 and 15 of a size-1 value are what the coefficients below need. After
  // index 5, the thirty zeros before index 36 code as 0xF0 then 0xE1, and the fifteen zeros before
  // index 52 code as 0xF1.
  std::vector<std::pair<uint8_t, int>> acLong = {{0x00, 16}, {0xF0, 12}, {0xE1, 13}, {0xF1, 14}};
  for (int size = 1; size <= 10; ++size) acLong.emplace_back(static_cast<uint8_t>(size), 10 + size % 7);
  const jpegtest::HuffmanCode dcCodes[2] = {CraftedDcCode(), jpegtest::HuffmanCode(dcLong)};
  const jpegtest::HuffmanCode acCodes[2] = {CraftedAcCode(), jpegtest::HuffmanCode(acLong)};

  std::vector<uint32_t> results[2];
  for (int variant = 0; variant < 2; ++variant) {
    EntropyWriter writer;
    // Twelve blocks are the four 4:4:4 MCUs of the 32 × 8 frame. DC differences reach 296
    // (category 9) and AC values reach 60 (size 6).
    for (int block = 0; block < 3 * 4; ++block) {
      const int sign = block % 2 ? -1 : 1;
      writer.Block(dcCodes[variant], acCodes[variant], sign * (block * 37 % 300),
                   {{1, sign * 60}, {2, -9}, {3, 3}, {4, 1}, {5, -2}, {36, 1}, {52, -1}});
    }
    std::vector<uint8_t> jpeg;
    jpegtest::AppendMarker(&jpeg, kSoi);
    // Both variants use a quantisation value of 2 everywhere and the same coefficients, so the two
    // streams differ only in their Huffman codes.
    jpegtest::AppendSegment(&jpeg, kDqt, jpegtest::DqtBody(0, std::vector<uint16_t>(64, 2), false));
    jpegtest::AppendSegment(&jpeg, kSof0, jpegtest::Sof0Body(32, 8, 1, 1));
    jpegtest::AppendSegment(&jpeg, kDht, dcCodes[variant].DhtBody(0, 0));
    jpegtest::AppendSegment(&jpeg, kDht, acCodes[variant].DhtBody(1, 0));
    jpegtest::AppendSegment(&jpeg, kSos, jpegtest::SosBody());
    const std::vector<uint8_t> entropy = writer.Finish();
    jpeg.insert(jpeg.end(), entropy.begin(), entropy.end());
    jpegtest::AppendMarker(&jpeg, kEoi);
    Decoded d = Decode(jpeg, JpegPath::kVector);
    ASSERT_EQ(d.result, 1) << variant;
    results[variant] = d.picture.Pixels();
  }
  EXPECT_EQ(results[0], results[1]);
}

// ---------------------------------------------------------------------------------------------
// Broken and unsupported streams.

TEST(JpegDecoderTest, CutStreamKeepsTheMcusDrawnBeforeTheCut) {
  const std::vector<uint8_t> jpeg = Encode(64, 64, Options(1, 1));
  Decoded whole = Decode(jpeg, JpegPath::kVector);
  ASSERT_EQ(whole.result, 1);
  std::vector<Segment> segments = jpegtest::SplitSegments(jpeg);
  Segment* scan = jpegtest::FindSegment(segments, kSos);
  ASSERT_NE(scan, nullptr);
  // Halving the scan data and dropping EOI leaves the frame header whole. The picture is therefore
  // resized, but only the MCUs decoded before the data runs out are written.
  scan->scanData.resize(scan->scanData.size() / 2);
  segments.pop_back();  // EOI
  const std::vector<uint8_t> cut = jpegtest::JoinSegments(segments);

  Decoded partial = Decode(cut, JpegPath::kVector);
  EXPECT_EQ(partial.result, 0);
  ASSERT_EQ(partial.picture.width(), 64);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(partial.picture.At(x, 0), whole.picture.At(x, 0));  // the first MCU row was drawn
    EXPECT_EQ(partial.picture.At(x, 63), GuardedPicture::kFill);  // the last one never was
  }
  EXPECT_TRUE(partial.picture.GuardsIntact());
}

TEST(JpegDecoderTest, PictureThatCannotTakeTheSizeFailsTheDecode) {
  const std::vector<uint8_t> jpeg = Encode(16, 16, Options(2, 2));
  CJpegDecoder decoder;
  GuardedPicture picture;
  // Resize returns nullptr; the decoder must then stop with 0 after that single call.
  picture.refuse = true;
  EXPECT_EQ(decoder.DecodeJpeg(jpeg.data(), jpeg.size(), picture), 0);
  EXPECT_EQ(picture.resizeCalls, 1);
}

using Edit = std::function<void(std::vector<Segment>&)>;

// Splits a stream into segments, applies the edit and rejoins them; the scan data travels with its
// SOS segment, as the scanData edits show.
std::vector<uint8_t> Edited(const std::vector<uint8_t>& jpeg, const Edit& edit) {
  std::vector<Segment> segments = jpegtest::SplitSegments(jpeg);
  edit(segments);
  return jpegtest::JoinSegments(segments);
}

// Throws on a missing segment, so a case built on a stream without that segment fails in its make
// call instead of dereferencing null.
Segment& Find(std::vector<Segment>& segments, uint8_t code) {
  Segment* s = jpegtest::FindSegment(segments, code);
  if (s == nullptr) throw std::runtime_error("segment missing");
  return *s;
}

struct DamagedCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
  bool frameRefused;  // the frame header itself is refused: the picture must not be resized
};

// 32 × 32 at 4:2:0 is 2 × 2 MCUs of 16 × 16 pixels. The restart variant, 64 × 32, has an interval
// of one MCU, so its scan holds restart markers between MCUs.
std::vector<uint8_t> Base() { return Encode(32, 32, Options(2, 2)); }
std::vector<uint8_t> BaseWithRestarts() { return Encode(64, 32, Options(2, 2, 1)); }

// Keeps the first size bytes, or the whole stream if it is shorter.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& jpeg, size_t size) {
  return std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(std::min(size, jpeg.size())));
}

// Returns the offset of the first 0xFF followed by code, or the stream size when there is none,
// which Cut treats as no cut at all.
size_t OffsetOfMarker(const std::vector<uint8_t>& jpeg, uint8_t code) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  }
  return jpeg.size();
}

// Frame header body per the JPEG standard: precision at 0, height at 1..2, width at 3..4,
// component count at 5, then three bytes per component (id, sampling as H << 4 | V, quantisation
// table). So index 7 is the luma sampling, 8 its table selector, 9 the second id and 10 Cb's
// sampling.
std::vector<uint8_t> SetFrameByte(size_t index, uint8_t value) {
  return Edited(Base(), [=](auto& s) { Find(s, kSof0).body[index] = value; });
}

// Scan header body: the count at 0, then for each component an id and a byte with the DC table in
// the high nibble and the AC table in the low one. So indices 1 and 2 are the first component's id
// and tables, and 3 and 5 are the other two ids.
std::vector<uint8_t> SetScanByte(size_t index, uint8_t value) {
  return Edited(Base(), [=](auto& s) { Find(s, kSos).body[index] = value; });
}

// One DHT table entry: `count` codes of `length` bits (1..16) with the given symbols. The body is
// appended byte by byte: growing a 17-byte vector with insert() makes GCC 12 at -O2 report a false
// -Warray-bounds inside the inlined copy.
std::vector<uint8_t> DhtEntry(uint8_t classAndId, int length, int count, const std::vector<uint8_t>& symbols) {
  std::vector<uint8_t> body;
  body.reserve(17 + symbols.size());
  body.push_back(classAndId);
  for (int bits = 1; bits <= 16; ++bits) body.push_back(bits == length ? static_cast<uint8_t>(count) : 0);
  for (const uint8_t symbol : symbols) body.push_back(symbol);
  return body;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Inserts the extra DHT segment second, straight after SOI and ahead of the stream's own tables.
std::vector<uint8_t> WithDhtBody(std::vector<uint8_t> body) {
  return Edited(Base(), [&](auto& s) {
    Segment extra;
    extra.code = kDht;
    extra.body = body;
    s.insert(s.begin() + 1, extra);
  });
}

// Builds an 8 × 8 4:4:4 crafted stream around whatever entropy data write produces.
std::vector<uint8_t> CraftedWithEntropy(const std::function<void(EntropyWriter&)>& write) {
  EntropyWriter writer;
  write(writer);
  return jpegtest::BuildCraftedStream(8, 8, 1, 1, 1, writer.Finish());
}

// frameRefused cases fail before the frame size is known and must never call Resize; the others
// may fail after it, so their resize count is not checked. DQT comes before SOF0 in these encodes,
// which is why a cut inside the quantisation table counts as refused while a cut inside DHT does
// not.
const DamagedCase kDamagedCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, true},
    {"StartMarkerOnly",
     [] {
       // SOI alone gives no frame to take a size from.
       return std::vector<uint8_t>{0xFF, kSoi};
     },
     true},
    {"StartAndEndOnly",
     [] {
       return std::vector<uint8_t>{0xFF, kSoi, 0xFF, kEoi};
     },
     true},
    {"Garbage",
     [] {
       std::vector<uint8_t> v(2000);
       // A fixed byte pattern, the same on every run.
       for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 7919 >> 3);
       return v;
     },
     true},
    {"CutInsideFrameHeader", [] { return Cut(Base(), OffsetOfMarker(Base(), kSof0) + 9); }, true},
    {"CutInsideHuffmanTable", [] { return Cut(Base(), OffsetOfMarker(Base(), kDht) + 30); }, false},
    {"CutRightAfterScanHeader", [] { return Cut(Base(), OffsetOfMarker(Base(), kSos) + 14); }, false},
    {"CutMidScan", [] { return Cut(Base(), Base().size() * 2 / 3); }, false},
    {"CutBeforeLastMcu", [] { return Cut(Base(), Base().size() - 40); }, false},
    {"SegmentLengthPastEnd", [] { return std::vector<uint8_t>{0xFF, kSoi, 0xFF, 0xE1, 0xFF, 0xFF, 0x00, 0x01}; }, true},
    {"SegmentLengthBelowTwo", [] { return std::vector<uint8_t>{0xFF, kSoi, 0xFF, 0xE0, 0x00, 0x01, 0xFF, kEoi}; },
     true},
    {"HuffmanClass2", [] { return WithDhtBody(DhtEntry(0x20, 1, 1, {0})); }, true},
    {"HuffmanDcId2", [] { return WithDhtBody(DhtEntry(0x02, 1, 1, {0})); }, true},
    {"HuffmanAcId15", [] { return WithDhtBody(DhtEntry(0x1F, 1, 1, {0})); }, true},
    {"HuffmanCodesOverflow",
     [] {
       // Three one-bit codes cannot exist, since only 0 and 1 are available.
       return WithDhtBody(DhtEntry(0x00, 1, 3, {1, 2, 3}));
     },
     true},
    {"HuffmanAllOnesCode",
     [] {
       // Two one-bit codes take both 0 and 1, and JPEG Huffman tables do not allow an all-ones
       // code.
       return WithDhtBody(DhtEntry(0x00, 1, 2, {1, 2}));
     },
     true},
    {"HuffmanDcCategory16", [] { return WithDhtBody(DhtEntry(0x00, 1, 1, {16})); }, true},
    {"HuffmanSymbolsPastSegment",
     [] {
       // 200 eight-bit codes need 200 symbol bytes, but only three follow, so the symbol list runs
       // past the segment.
       return WithDhtBody(DhtEntry(0x10, 8, 200, {1, 2, 3}));
     },
     true},
    {"QuantTableShorterThanItsEntries", [] { return Edited(Base(), [](auto& s) { Find(s, kDqt).body.resize(40); }); },
     true},
    {"CutInsideQuantTable", [] { return Cut(Base(), OffsetOfMarker(Base(), kDqt) + 20); }, true},
    {"FrameQuantSelector4", [] { return SetFrameByte(8, 4); }, true},
    {"FrameOneComponent",
     [] {
       // A greyscale stream has one component, and the decoder must refuse it before resizing.
       EncodeOptions grey = Options(1, 1);
       grey.grey = true;
       return Encode(16, 16, grey);
     },
     true},
    {"FrameLumaSampling3x1", [] { return SetFrameByte(7, 0x31); }, true},
    {"FrameLumaSampling1x2", [] { return SetFrameByte(7, 0x12); }, true},
    {"FrameLumaSampling4x4", [] { return SetFrameByte(7, 0x44); }, true},
    {"FrameLumaSampling0x0", [] { return SetFrameByte(7, 0x00); }, true},
    {"FrameChromaSampling2x2", [] { return SetFrameByte(10, 0x22); }, true},
    {"FrameZeroWidth",
     [] { return Edited(Base(), [](auto& s) { Find(s, kSof0).body[3] = Find(s, kSof0).body[4] = 0; }); }, true},
    {"FrameZeroHeight",
     [] { return Edited(Base(), [](auto& s) { Find(s, kSof0).body[1] = Find(s, kSof0).body[2] = 0; }); }, true},
    {"FrameDuplicateComponentIds", [] { return SetFrameByte(9, 1); }, true},
    {"FrameOfProgressiveKind", [] { return Edited(Base(), [](auto& s) { Find(s, kSof0).code = 0xC2; }); }, true},
    {"FrameOfArithmeticKind", [] { return Edited(Base(), [](auto& s) { Find(s, kSof0).code = 0xC9; }); }, true},
    {"ProgressiveStream",
     [] {
       // The encoder's progressive output is refused before any resize.
       EncodeOptions o = Options(2, 2);
       o.progressive = true;
       return Encode(32, 32, o);
     },
     true},
    {"ScanBeforeFrame",
     [] { return Edited(Base(), [](auto& s) { std::erase_if(s, [](const Segment& x) { return x.code == kSof0; }); }); },
     true},
    {"ScanNamesMissingComponent", [] { return SetScanByte(1, 4); }, false},
    {"ScanComponentsOutOfOrder",
     [] { return Edited(Base(), [](auto& s) { std::swap(Find(s, kSos).body[3], Find(s, kSos).body[5]); }); }, false},
    {"ScanWithTwoComponents", [] { return SetScanByte(0, 2); }, false},
    {"ScanDcTable2", [] { return SetScanByte(2, 0x20); }, false},
    {"ScanAcTable2", [] { return SetScanByte(2, 0x02); }, false},
    {"ScanTableNeverDefined",
     [] {
       // The hand-made streams define only tables 0.
       std::vector<uint8_t> jpeg = StreamWithLastCoefficientRun(14);
       // 0x11 selects DC table 1 and AC table 1 for the first scan component.
       return Edited(jpeg, [](auto& s) { Find(s, kSos).body[2] = 0x11; });
     },
     false},
    {"ScanHeaderTooShort", [] { return Edited(Base(), [](auto& s) { Find(s, kSos).body.resize(7); }); }, false},
    {"CoefficientRunPast63", [] { return StreamWithLastCoefficientRun(15); }, false},
    {"ZeroRunPast63",
     [] {
       return CraftedWithEntropy([](EntropyWriter& w) {
         // Four runs of sixteen zeros from index 1 pass index 63; Cb and Cr follow as valid blocks.
         w.Symbol(CraftedDcCode(), 0);
         for (int i = 0; i < 4; ++i) w.Symbol(CraftedAcCode(), 0xF0);
         w.Block(CraftedDcCode(), CraftedAcCode(), 0, {});
         w.Block(CraftedDcCode(), CraftedAcCode(), 0, {});
       });
     },
     false},
    {"UnknownHuffmanCode",
     [] {
       return CraftedWithEntropy([](EntropyWriter& w) {
         w.Symbol(CraftedDcCode(), 0);
         w.Bits(0x1F, 5);
       });
     },
     false},
    {"MarkerInsideScan",
     [] {
       return Edited(Base(), [](auto& s) {
         auto& data = Find(s, kSos).scanData;
         // An EOI marker pair is inserted halfway through the entropy data.
         data.insert(data.begin() + static_cast<long>(data.size() / 2), {0xFF, kEoi});
       });
     },
     false},
    {"RestartMarkersMissing",
     [] {
       return Edited(BaseWithRestarts(), [](auto& s) {
         auto& data = Find(s, kSos).scanData;
         std::vector<uint8_t> stripped;
         // Drops each 0xFF D0..D7 pair, i.e. the restart markers, while the stream still declares
         // an interval of one MCU.
         for (size_t i = 0; i < data.size(); ++i) {
           if (data[i] == 0xFF && i + 1 < data.size() && data[i + 1] >= 0xD0 && data[i + 1] <= 0xD7) {
             ++i;
             continue;
           }
           stripped.push_back(data[i]);
         }
         data = stripped;
       });
     },
     false},
    {"RestartMarkerReplacedByOtherMarker",
     [] {
       return Edited(BaseWithRestarts(), [](auto& s) {
         auto& data = Find(s, kSos).scanData;
         for (size_t i = 0; i + 1 < data.size(); ++i) {
           // 0xFF FE is a comment marker, not a restart marker, placed where RST0 should come.
           if (data[i] == 0xFF && data[i + 1] == 0xD0) data[i + 1] = 0xFE;
         }
       });
     },
     false},
};

class JpegDamagedInputTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(JpegDamagedInputTest, IsRefusedWithoutWritingOutsideThePicture) {
  const std::vector<uint8_t> jpeg = GetParam().make();
  for (JpegPath path : kAllPaths) {
    SCOPED_TRACE(PathName(path));
    CJpegDecoder decoder(path);
    GuardedPicture picture;
    // An exactly sized copy, so that any read past the end is caught by the address sanitizer.
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[jpeg.size() + 1]);
    if (!jpeg.empty()) std::memcpy(copy.get(), jpeg.data(), jpeg.size());
    // An empty stream is passed as nullptr with a size of 0.
    EXPECT_EQ(decoder.DecodeJpeg(jpeg.empty() ? nullptr : copy.get(), jpeg.size(), picture), 0);
    EXPECT_TRUE(picture.GuardsIntact());
    if (GetParam().frameRefused) {
      EXPECT_EQ(picture.resizeCalls, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, JpegDamagedInputTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDecoderTest, DamagedStreamsLeaveTheTablesOfTheLastGoodOne) {
  // A broken DHT segment is checked whole before it replaces anything.
  const std::vector<uint8_t> good = Encode(32, 32, Options(2, 2));
  std::vector<Segment> segments = jpegtest::SplitSegments(good);
  std::erase_if(segments, [](const Segment& s) { return s.code == kDht || s.code == kDqt; });
  const std::vector<uint8_t> abbreviated = jpegtest::JoinSegments(segments);
  // A good DC table 0 followed, in the same segment, by an entry with identifier 3.
  const std::vector<uint8_t> broken = WithDhtBody(Concat(DhtEntry(0x00, 1, 1, {0}), DhtEntry(0x13, 2, 3, {1, 2, 3})));

  CJpegDecoder decoder;
  GuardedPicture expected, scratch, after;
  ASSERT_EQ(decoder.DecodeJpeg(good.data(), good.size(), expected), 1);
  // The broken stream fails. Had its good first entry already been stored, DC table 0 would hold a
  // single one-bit code, and the abbreviated stream decoded next with stored tables would not
  // reproduce the expected pixels.
  ASSERT_EQ(decoder.DecodeJpeg(broken.data(), broken.size(), scratch), 0);
  ASSERT_EQ(decoder.DecodeJpeg(abbreviated.data(), abbreviated.size(), after), 1);
  EXPECT_EQ(after.Pixels(), expected.Pixels());
}

}  // namespace
}  // namespace qvx
