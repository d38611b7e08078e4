// The seed corpus of the JPEG decoder fuzz target, fuzz/corpus/jpeg_decoder/, is made here from
// libjpeg-turbo streams and hand-made ones. A seed file is the fuzz input: one mode byte (bit 0 set =
// floating-point path) and the stream. To write the seeds again after changing them, run
//   QVX_WRITE_JPEG_CORPUS=1 test_graphics --gtest_filter='JpegFuzzSeeds.*'
// Inputs that the fuzzer found (crash-*, named by their hash) live in the same folder and are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/jpeg_decoder.h"
#include "graphics/jpeg_stream_support.h"

namespace qvx {
namespace {

using jpegtest::EncodeOptions;
using jpegtest::EntropyWriter;
using jpegtest::Segment;

// Marker codes as they follow a 0xFF byte: DHT carries Huffman tables and DQT quantisation tables.
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kDqt = 0xDB;
// The low bit of the mode byte picks the decoder path: clear maps to JpegPath::kVector, set to
// JpegPath::kFloat, as both tests below read it.
constexpr uint8_t kFixedMode = 0;
constexpr uint8_t kFloatMode = 1;

// One corpus file: name is its file name in the corpus folder, and FuzzInput joins mode and
// streams into the bytes stored there.
struct Seed {
  std::string name;
  uint8_t mode;
  std::vector<uint8_t> stream;        // the first stream
  std::vector<uint8_t> secondStream;  // optional, decoded after the first by the same decoder
  bool handMade = false;              // all bytes ours, not libjpeg-turbo's (whose output may change)
};

// Encodes the deterministic test picture drawn with seed 9, so equal arguments always give equal
// pixels; h and v are the luma sampling factors while both chroma components stay 1x1, so (2,2) is
// 4:2:0 and (2,1) is 4:2:2.
std::vector<uint8_t> Encode(int width, int height, int h, int v, int quality = 75, int restart = 0, bool extra = false,
                            bool optimize = false) {
  EncodeOptions o;
  o.lumaHorizontal = h;
  o.lumaVertical = v;
  o.quality = quality;
  o.restartInterval = restart;
  o.extraSegments = extra;
  o.optimizeCoding = optimize;
  return jpegtest::EncodeWithLibjpeg(jpegtest::MakeTestPicture(width, height, 9), width, height, o);
}

// Drops every DHT and DQT segment but keeps all other segments and the scan data; the two-stream
// seed uses the result as its second stream, which the first test still expects to decode after
// the first stream.
std::vector<uint8_t> WithoutTables(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments = jpegtest::SplitSegments(jpeg);
  std::erase_if(segments, [](const Segment& s) { return s.code == kDht || s.code == kDqt; });
  return jpegtest::JoinSegments(segments);
}

// Rewrites each DQT body from 8-bit to 16-bit entries: every 65-byte table (precision/id byte,
// then 64 one-byte values) becomes 129 bytes with precision nibble 1, the same id, and each value
// as a zero high byte plus the old byte, so the quantisers do not change. Two tables grow from 130
// to 258 bytes; a remainder shorter than 65 bytes is dropped.
std::vector<uint8_t> WithWideQuantTables(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments = jpegtest::SplitSegments(jpeg);
  for (Segment& s : segments) {
    if (s.code != kDqt) continue;
    std::vector<uint8_t> wide;
    for (size_t p = 0; p + 65 <= s.body.size(); p += 65) {
      wide.push_back(static_cast<uint8_t>(0x10 | (s.body[p] & 0x0F)));
      for (int k = 0; k < 64; ++k) {
        wide.push_back(0);
        wide.push_back(s.body[p + 1 + static_cast<size_t>(k)]);
      }
    }
    s.body = wide;
  }
  return jpegtest::JoinSegments(segments);
}

// One 8x8 MCU of three blocks, Y, Cb, Cr in that order, each with only a DC difference; as every
// component keeps its own DC predictor, Y and Cr get DC 1016 and Cb 0, under quantiser 1 and with
// no AC terms.
std::vector<uint8_t> CraftedClamp() {
  EntropyWriter w;
  const auto dc = jpegtest::CraftedDcCode();
  const auto ac = jpegtest::CraftedAcCode();
  w.Block(dc, ac, 1016, {});
  w.Block(dc, ac, 0, {});
  w.Block(dc, ac, 1016, {});
  return jpegtest::BuildCraftedStream(8, 8, 1, 1, 1, w.Finish());
}

std::vector<uint8_t> CraftedRestarts() {
  // 4:2:0, 32x16: two MCUs per row, restart after every MCU.
  EntropyWriter w;
  const auto dc = jpegtest::CraftedDcCode();
  const auto ac = jpegtest::CraftedAcCode();
  // Each MCU is four luma blocks, then Cb, then Cr; from the second MCU on, a restart marker
  // numbered mcu - 1 comes first, giving RST0, RST1, RST2. The first luma block's DC difference
  // goes 300, 250, 200, 150, and luma block b has 20 - b at index 1 and -5 at index 2.
  for (int mcu = 0; mcu < 4; ++mcu) {
    if (mcu > 0) w.Restart(mcu - 1);
    for (int b = 0; b < 4; ++b) w.Block(dc, ac, b == 0 ? 300 - mcu * 50 : 0, {{1, 20 - b}, {2, -5}});
    w.Block(dc, ac, -100, {{1, 7}});
    w.Block(dc, ac, 60, {});
  }
  // Quantiser 3 and restart interval 1, matching a marker before every MCU after the first.
  return jpegtest::BuildCraftedStream(32, 16, 2, 2, 3, w.Finish(), 1);
}

// The luma block is written symbol by symbol: DC category 0, three ZRL symbols that skip 48 zeros
// so the next index is 49, then -1 after finalRun more zeros. With finalRun 14 it lands on index
// 63 and fills the block, so no EOB is written.
std::vector<uint8_t> CraftedCoefficients(int finalRun) {
  EntropyWriter w;
  const auto dc = jpegtest::CraftedDcCode();
  const auto ac = jpegtest::CraftedAcCode();
  w.Symbol(dc, 0);
  for (int i = 0; i < 3; ++i) w.Symbol(ac, 0xF0);
  w.Symbol(ac, static_cast<uint8_t>(finalRun << 4 | 1));
  // Category 1: the value -1 is sent as the single bit 0.
  w.Magnitude(-1);
  // The chroma blocks reach category 9 (-300 and 511), inside the crafted AC code's sizes 1 to 10;
  // the stream uses quantiser 2.
  w.Block(dc, ac, 5, {{1, -300}, {2, 511}});
  w.Block(dc, ac, -5, {{1, 1}});
  return jpegtest::BuildCraftedStream(8, 8, 1, 1, 2, w.Finish());
}

// Only the crafted seeds pass true for handMade, so their stored files must match byte for byte;
// the libjpeg seeds keep the default false.
std::vector<Seed> MakeSeeds() {
  std::vector<Seed> seeds;
  seeds.push_back({"seed-libjpeg-420-16x16", kFixedMode, Encode(16, 16, 2, 2), {}});
  seeds.push_back({"seed-libjpeg-422-17x9-restart1", kFixedMode, Encode(17, 9, 2, 1, 75, 1), {}});
  seeds.push_back({"seed-libjpeg-444-8x8-app-com", kFloatMode, Encode(8, 8, 1, 1, 75, 0, true), {}});
  seeds.push_back({"seed-libjpeg-420-24x16-optimized", kFixedMode, Encode(24, 16, 2, 2, 90, 0, false, true), {}});
  seeds.push_back({"seed-libjpeg-420-33x17-restart2", kFloatMode, Encode(33, 17, 2, 2, 60, 2), {}});
  seeds.push_back({"seed-libjpeg-444-9x9-wide-quant", kFixedMode, WithWideQuantTables(Encode(9, 9, 1, 1)), {}});
  // Both streams are 4:2:2 at quality 80, so the tables the second one omits are the ones libjpeg
  // wrote for the same settings into the first.
  const std::vector<uint8_t> first = Encode(16, 8, 2, 1, 80);
  seeds.push_back({"seed-two-streams-tables-carried", kFixedMode, first, WithoutTables(Encode(8, 16, 2, 1, 80))});
  seeds.push_back({"seed-crafted-clamp", kFixedMode, CraftedClamp(), {}, true});
  seeds.push_back({"seed-crafted-restarts", kFloatMode, CraftedRestarts(), {}, true});
  seeds.push_back({"seed-crafted-run-to-63", kFixedMode, CraftedCoefficients(14), {}, true});
  return seeds;
}

// Mode byte first, then the first stream, then the second stream if any, with nothing between
// them.
std::vector<uint8_t> FuzzInput(const Seed& seed) {
  std::vector<uint8_t> input{seed.mode};
  input.insert(input.end(), seed.stream.begin(), seed.stream.end());
  input.insert(input.end(), seed.secondStream.begin(), seed.secondStream.end());
  return input;
}

// QVX_SOURCE_DIR is a macro, so the seeds are read from and written to the source tree; the path
// is built once on first call.
const std::filesystem::path& CorpusFolder() {
  static const std::filesystem::path folder =
      std::filesystem::path(QVX_SOURCE_DIR) / "fuzz" / "corpus" / "jpeg_decoder";
  return folder;
}

// Holds each whole fuzz input under 4096 bytes and requires a fresh decoder of the seed's mode to
// return 1 for the first stream and, when present, for the second stream decoded by that same
// decoder.
TEST(JpegFuzzSeeds, EverySeedDecodesAndIsSmall) {
  for (const Seed& seed : MakeSeeds()) {
    SCOPED_TRACE(seed.name);
    ASSERT_FALSE(seed.stream.empty());
    EXPECT_LT(FuzzInput(seed).size(), 4096u);
    CJpegDecoder decoder(seed.mode & 1 ? JpegPath::kFloat : JpegPath::kVector);
    JpegPixelBuffer picture;
    EXPECT_EQ(decoder.DecodeJpeg(seed.stream.data(), seed.stream.size(), picture), 1);
    if (!seed.secondStream.empty()) {
      JpegPixelBuffer second;
      EXPECT_EQ(decoder.DecodeJpeg(seed.secondStream.data(), seed.secondStream.size(), second), 1);
    }
  }
}

// A non-empty QVX_WRITE_JPEG_CORPUS rewrites the seed files first, truncating old ones; the check
// below runs either way, so a missing file fails. Other files in the folder, such as crash inputs,
// are neither read nor removed.
TEST(JpegFuzzSeeds, CorpusHoldsTheCurrentSeeds) {
  const char* write = std::getenv("QVX_WRITE_JPEG_CORPUS");
  if (write != nullptr && *write != '\0') {
    std::filesystem::create_directories(CorpusFolder());
    for (const Seed& seed : MakeSeeds()) {
      const std::vector<uint8_t> input = FuzzInput(seed);
      std::ofstream out(CorpusFolder() / seed.name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
      ASSERT_TRUE(out.good()) << seed.name;
    }
  }
  for (const Seed& seed : MakeSeeds()) {
    std::ifstream in(CorpusFolder() / seed.name, std::ios::binary);
    ASSERT_TRUE(in.good()) << seed.name << " is missing; regenerate the corpus (see the top of this file)";
    // Reads the whole file, mode byte included.
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (seed.handMade) {
      EXPECT_EQ(stored, FuzzInput(seed)) << seed.name << " differs from its generator";
    } else {
      // Another libjpeg-turbo release may code the same picture differently; the stored seed only
      // has to be a stream that decodes.
      ASSERT_GE(stored.size(), 2u) << seed.name;
      // Everything after the mode byte goes into one call, so for the two-stream seed both streams
      // are passed together.
      CJpegDecoder decoder(stored[0] & 1 ? JpegPath::kFloat : JpegPath::kVector);
      JpegPixelBuffer picture;
      EXPECT_EQ(decoder.DecodeJpeg(stored.data() + 1, stored.size() - 1, picture), 1) << seed.name;
    }
  }
}

}  // namespace
}  // namespace qvx
