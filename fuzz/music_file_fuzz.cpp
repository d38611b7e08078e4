// Reads arbitrary bytes as a music file ("wgq\fz.wgq" in a scratch game folder): first through the
// stream decoder from the file, as the music worker opens it, then played by a music stream on the
// offline device for a second and a half (a fill at the start and one at the first half), driven by
// hand, with a spectrum read and a fade-out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/offline_audio_device.h"
#include "platform/clock.h"
#include "sound/music_file.h"
#include "sound/music_stream.h"
#include "sound/ogg_stream_decoder.h"

namespace {

using namespace qvx;

constexpr int kMaxPieces = 2000;
constexpr size_t kTenth = 4410;
constexpr int kTenths = 15;

void DecodeFromFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) __builtin_trap();
  COggStreamDecoder decoder;
  if (std::fseek(file, static_cast<long>(wgq::kHeaderBytes), SEEK_SET) == 0 && decoder.Open(file)) {
    const int channels = decoder.GetChannels();
    if (channels < 1 || decoder.GetSampleRate() < 0) __builtin_trap();
    for (int piece = 0; piece < kMaxPieces; ++piece) {
      const size_t bytes = decoder.Read();
      if (bytes == 0) break;
      // Whole frames of 16-bit samples, never more than the decoder's area.
      if (bytes > OggVorbisReader::kPieceSamples * 2 || bytes % (2 * static_cast<size_t>(channels)) != 0) {
        __builtin_trap();
      }
    }
    decoder.Close();
  }
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  // The header's first byte, which the player skips, chooses whether the Ogg pages get their
  // checksums repaired.
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && (data[0] & 1) != 0) fuzz::RepairOggChecksums(file);
  const std::span<const uint8_t> bytes(file);
  folder.Remove("wgq");
  folder.Write("wgq/fz.wgq", bytes);
  if (GetMusicStream(bytes).size() != (size > wgq::kHeaderBytes ? size - wgq::kHeaderBytes : 0)) __builtin_trap();
  DecodeFromFile(folder.Path("wgq/fz.wgq").string());

  OfflineAudioDevice device;
  VirtualClock clock;
  CMusicStream stream(&device, &clock, CMusicStream::Threading::kManual);
  const int plays = size > 0 ? data[size - 1] % 3 : 1;
  if (!stream.Start("fz", plays, (size & 1) != 0, 5)) __builtin_trap();
  std::vector<int16_t> out(kTenth * 2);
  float spectrum[64];
  for (int tenth = 0; tenth < kTenths && stream.GetRing()->IsPlaying(); ++tenth) {
    device.Render(out.data(), kTenth);
    stream.ProcessNotifications();
    clock.Advance(100);
    stream.RunTimeoutTick();
    if (tenth == 4) stream.SetSpectrumEnabled(true);
    if (tenth == 5) stream.GetSpectrum(spectrum, 64, 1);
    if (tenth == 10) stream.Stop(true, 3);
  }
  stream.Stop(false, 0);
  return 0;
}
