// Sound files brought in by the tools: the sample rate an Ogg Vorbis stream declares is taken only
// when the engine can hold it.
#include "sound/sound_import.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/ogg_vorbis_encoder.h"
#include "sound/vaw_format.h"
#include "sound/wave_buffer.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

// The first page holds the identification header: 27 header bytes and one lacing value, then the
// packet type, "vorbis", the version (4 bytes) and the channel count before the rate.
constexpr size_t kFirstPageHeaderBytes = 28;
constexpr size_t kRateOffset = kFirstPageHeaderBytes + 7 + 4 + 1;

// A mono stream whose identification header states `rate`, with the first page's checksum made
// right again.
std::vector<uint8_t> StreamDeclaring(uint32_t rate) {
  std::vector<uint8_t> stream = EncodeOggVorbis(testing::MakeTone(4000, 1, 22050, 441, 9000), 1, 22050, 0.2f);
  WriteU32(stream.data() + kRateOffset, rate);
  ogg_page page;
  page.header = stream.data();
  page.header_len = static_cast<long>(kFirstPageHeaderBytes);
  page.body = stream.data() + kFirstPageHeaderBytes;
  page.body_len = stream[27];
  ogg_page_checksum_set(&page);
  return stream;
}

TEST(SoundImportTest, OggRateIsTakenOnlyWhenAnIntHoldsIt) {
  struct Case {
    uint32_t rate;
    bool decodes;
  };
  const Case cases[] = {{22050, true}, {0x7FFFFFFF, true}, {0x80000000u, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::vector<uint8_t> stream = StreamDeclaring(c.rate);
    SoundSamples sound;
    std::string error;
    EXPECT_EQ(DecodeSoundFile(stream, size_t{1} << 20, &sound, &error), c.decodes) << error;
    if (c.decodes) {
      EXPECT_EQ(sound.sampleRate, static_cast<int>(c.rate));
      EXPECT_EQ(sound.samples.size(), 4000u);
    }
    // The engine's own reader of wave containers takes the same view of the stream.
    CWaveBuffer wave;
    const std::vector<uint8_t> container = WriteVaw(vaw::kKindOgg, MakePcmFormat(1, 22050, 16), 8000, stream);
    EXPECT_EQ(wave.LoadFromMemory(container), c.decodes);
  }
}

}  // namespace
}  // namespace qvx
