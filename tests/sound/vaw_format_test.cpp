// The wave container's header: the parse table (PCM, Ogg, the unsupported kind, short and damaged
// entries) and the writer's round trip.
#include "sound/vaw_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound_test_support.h"

namespace qvx {
namespace {

using testing::MakePcmVaw;
using testing::MakeTone;

// A valid 100-frame mono PCM container; each parse case below changes one field of a fresh copy.
std::vector<uint8_t> ValidPcm() { return MakePcmVaw(MakeTone(100, 1, 22050, 441, 8000), 1, 22050); }

// A container with a format chunk of `fmtSize` bytes (the record, then zero bytes).
std::vector<uint8_t> WithFormatSize(uint32_t fmtSize) {
  // RIFF is laid out as "RIFF", a size left at zero, "WAVEfmt ", the format size, the format area,
  // then an 8-byte data chunk header whose size field, 4 bytes in, says 40.
  std::vector<uint8_t> pcm(40, 0);
  std::vector<uint8_t> out(vaw::kContainerHeaderSize, 0);
  out[vaw::kKindOffset] = vaw::kKindPcm;
  std::vector<uint8_t> riff(20 + fmtSize + 8, 0);
  std::memcpy(riff.data(), "RIFF", 4);
  std::memcpy(riff.data() + 8, "WAVEfmt ", 8);
  WriteU32(riff.data() + 16, fmtSize);
  uint8_t record[vaw::kFormatRecordSize];
  WriteFormatRecord(MakePcmFormat(2, 44100, 16), record);
  // A smaller format area gets a cut record, and a larger one is padded with zeros after the
  // record.
  std::memcpy(riff.data() + 20, record, std::min<size_t>(fmtSize, sizeof(record)));
  WriteU32(riff.data() + 24 + fmtSize, static_cast<uint32_t>(pcm.size()));
  out.insert(out.end(), riff.begin(), riff.end());
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

void SetU16(std::vector<uint8_t>& v, size_t offset, uint16_t value) { WriteU16(v.data() + offset, value); }
void SetU32(std::vector<uint8_t>& v, size_t offset, uint32_t value) { WriteU32(v.data() + offset, value); }

// The tests index from here following the WAVE format record: tag at 0, channels at 2, rate at 4,
// bits per sample at 14; an 18-byte record puts the data chunk header at +18, with its size 4
// bytes further.
constexpr size_t kFmt = vaw::kContainerHeaderSize + vaw::kFmtRecord;  // format record in the container

struct ParseCase {
  const char* name;
  std::vector<uint8_t> entry;
  VawError error;
};

TEST(VawFormatTest, ParseTable) {
  std::vector<ParseCase> cases;
  cases.push_back({"pcm", ValidPcm(), VawError::kNone});
  {
    auto v = ValidPcm();
    v[vaw::kKindOffset] = vaw::kKindOgg;
    cases.push_back({"ogg kind", v, VawError::kNone});
    v[vaw::kKindOffset] = 'z';
    // The parser reads any kind byte other than PCM and the unsupported kind as Ogg.
    cases.push_back({"any other kind is ogg", v, VawError::kNone});
    v[vaw::kKindOffset] = vaw::kKindUnsupported;
    cases.push_back({"kind 1", v, VawError::kUnsupportedKind});
  }
  cases.push_back({"empty", {}, VawError::kTooShort});
  {
    auto v = ValidPcm();
    // Each cut ends the entry inside a different part, namely the RIFF header, the format record,
    // or 6 bytes into the 8-byte data header, and each must give kTooShort.
    v.resize(70);
    cases.push_back({"ends in the RIFF header", v, VawError::kTooShort});
    v = ValidPcm();
    v.resize(kFmt + 10);
    cases.push_back({"ends in the format", v, VawError::kTooShort});
    v = ValidPcm();
    v.resize(kFmt + 18 + 6);
    cases.push_back({"ends in the data header", v, VawError::kTooShort});
  }
  {
    auto v = ValidPcm();
    // Format sizes from 16 to 112 are accepted and 113 is not; 0xFFFFFFF8 would wrap to 0 if 8
    // were added in 32 bits, so it checks that the bound still holds.
    SetU32(v, vaw::kContainerHeaderSize + vaw::kFmtSize, 8);
    cases.push_back({"format of 8 bytes", v, VawError::kFormatTooShort});
    SetU32(v, vaw::kContainerHeaderSize + vaw::kFmtSize, 113);
    cases.push_back({"format larger than its area", v, VawError::kFormatTooLarge});
    SetU32(v, vaw::kContainerHeaderSize + vaw::kFmtSize, 0xFFFFFFF8u);
    cases.push_back({"format size that wraps", v, VawError::kFormatTooLarge});
  }
  cases.push_back({"format of 16 bytes", WithFormatSize(16), VawError::kNone});
  cases.push_back({"format of 112 bytes", WithFormatSize(112), VawError::kNone});
  {
    auto v = ValidPcm();
    // 0xFFFE in the tag slot is refused as not PCM, while 24 bits, zero or six channels, and a
    // rate of 0 or 0xFFFFFFFF are refused as unplayable.
    SetU16(v, kFmt, 0xFFFE);
    cases.push_back({"extensible format", v, VawError::kNotPcm});
    v = ValidPcm();
    SetU16(v, kFmt + 14, 24);
    cases.push_back({"24 bits", v, VawError::kUnplayableFormat});
    v = ValidPcm();
    SetU16(v, kFmt + 2, 0);
    cases.push_back({"no channels", v, VawError::kUnplayableFormat});
    v = ValidPcm();
    SetU16(v, kFmt + 2, 6);
    cases.push_back({"six channels", v, VawError::kUnplayableFormat});
    v = ValidPcm();
    SetU32(v, kFmt + 4, 0);
    cases.push_back({"rate 0", v, VawError::kUnplayableFormat});
    v = ValidPcm();
    SetU32(v, kFmt + 4, 0xFFFFFFFFu);
    cases.push_back({"rate 4 GHz", v, VawError::kUnplayableFormat});
  }
  {
    auto v = ValidPcm();
    SetU32(v, kFmt + 18 + 4, 0xFFFFFFFFu);
    cases.push_back({"data size of 4 GiB", v, VawError::kDataTooLarge});
    v = ValidPcm();
    SetU32(v, vaw::kContainerHeaderSize + vaw::kRiffSize, 0xFFFFFFFFu);
    // The RIFF size field can hold anything; only the format and data sizes decide the parse.
    cases.push_back({"RIFF size is not used", v, VawError::kNone});
  }
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    VawHeader header;
    // The parse runs a second time only to name the error it returned in the failure message.
    EXPECT_EQ(ParseVawHeader(c.entry, &header), c.error) << DescribeVawError(ParseVawHeader(c.entry, &header));
  }
}

TEST(VawFormatTest, HeaderFieldsOfAFormatChunkOfAnySize) {
  for (uint32_t fmtSize : {16u, 18u, 40u, 112u}) {
    SCOPED_TRACE(fmtSize);
    std::vector<uint8_t> entry = WithFormatSize(fmtSize);
    VawHeader header;
    ASSERT_EQ(ParseVawHeader(entry, &header), VawError::kNone);
    EXPECT_EQ(header.fmtSize, fmtSize);
    EXPECT_EQ(header.format.channels, 2);
    EXPECT_EQ(header.format.samplesPerSec, 44100u);
    EXPECT_EQ(header.format.extraSize, 0);
    EXPECT_EQ(header.dataSize, 40u);
    // With the RIFF block at 64, the payload starts at 64 + 20 + fmtSize + 8; for fmtSize 16 that
    // is 108, followed by the 40 PCM bytes.
    EXPECT_EQ(header.payloadOffset, 92u + fmtSize);
    EXPECT_EQ(entry.size() - header.payloadOffset, 40u);
  }
}

TEST(VawFormatTest, WrittenContainerReadsBack) {
  std::vector<uint8_t> payload = {1, 2, 3, 4, 5, 6};
  WaveFormatRecord format = MakePcmFormat(2, 32000, 8);
  // 2 channels of 8 bits give a 2-byte block, and 32000 blocks a second give 64000 bytes.
  EXPECT_EQ(format.blockAlign, 2);
  EXPECT_EQ(format.avgBytesPerSec, 64000u);
  for (uint8_t kind : {vaw::kKindPcm, vaw::kKindOgg}) {
    std::vector<uint8_t> entry = WriteVaw(kind, format, 12345, payload);
    VawHeader header;
    ASSERT_EQ(ParseVawHeader(entry, &header), VawError::kNone);
    EXPECT_EQ(header.kind, kind);
    EXPECT_EQ(header.format, format);
    EXPECT_EQ(header.dataSize, 12345u);
    // The written RIFF size counts "WAVE" (4), the format chunk header (8), an 18-byte record and
    // the data header (8), which is 38, or 36 + 2, before the declared data.
    EXPECT_EQ(header.riffSize, 36u + 2 + 12345u);
    EXPECT_EQ(std::vector<uint8_t>(entry.begin() + static_cast<long>(header.payloadOffset), entry.end()), payload);
    EXPECT_EQ(std::memcmp(entry.data() + 64, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(entry.data() + 64 + 8, "WAVEfmt ", 8), 0);
  }
}

}  // namespace
}  // namespace qvx
