/*
 * Checks and reads plain RIFF WAVE files and writes them back. ReadWavFile walks the chunks from
 * offset 12 until it has both the format and the data chunk. It then accepts only PCM in a
 * playable format, rebuilds the format record from channels, rate and bits, and trims the samples
 * to whole frames. WriteWavFile puts the canonical header in front of the samples and pads an odd
 * data length.
 */
#include "sound/wav_file.h"

#include <algorithm>
#include <cstring>

#include "platform/audio_device.h"

namespace qvx {

bool ReadWavFile(std::span<const uint8_t> bytes, WavFile* wav, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *error = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false;
  bool haveData = false;
  WavFile result;
  size_t pos = 12;
  // A chunk header needs 8 bytes; the walk also stops once both needed chunks are found.
  while (pos + 8 <= bytes.size() && !(haveFormat && haveData)) {
    const uint8_t* chunk = bytes.data() + pos;
    // Kept in 64 bits, so body + size + pad cannot wrap.
    uint64_t size = ReadU32(chunk + 4);
    size_t body = pos + 8;
    uint64_t present = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < vaw::kMinFmtSize || size > present) {
        *error = "damaged format chunk";
        return false;
      }
      result.format = ReadFormatRecord(bytes.data() + body, static_cast<size_t>(size));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A data chunk larger than what is left is cut to the bytes present instead of refused.
      result.samples = bytes.subspan(body, static_cast<size_t>(std::min(size, present)));
      haveData = true;
    }
    // Odd chunks carry a pad byte: a 5-byte chunk at 12 moves to 12 + 8 + 5 + 1 = 26. Clamping to
    // the end lets the loop finish.
    pos = static_cast<size_t>(std::min<uint64_t>(bytes.size(), body + size + (size & 1)));
  }
  if (!haveFormat || !haveData) {
    *error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
  }
  const WaveFormatRecord& f = result.format;
  if (f.formatTag != vaw::kFormatTagPcm) {
    *error = "not PCM (format tag " + std::to_string(f.formatTag) + ")";
    return false;
  }
  // The rate is capped before the int conversion so that a huge value cannot turn negative; the
  // playability check still refuses it.
  AudioFormat playable{f.channels, static_cast<int>(std::min<uint32_t>(f.samplesPerSec, 1u << 30)), f.bitsPerSample};
  if (!IsPlayableAudioFormat(playable)) {
    *error = "needs 1 or 2 channels of 8 or 16 bits at 100..200000 Hz";
    return false;
  }
  // Keep whole frames and a format record that agrees with itself.
  result.format = MakePcmFormat(f.channels, static_cast<int>(f.samplesPerSec), f.bitsPerSample);
  size_t align = result.format.blockAlign;
  // With a block align of 4, 10 sample bytes keep 8.
  result.samples = result.samples.first(result.samples.size() / align * align);
  *wav = result;
  return true;
}

std::vector<uint8_t> WriteWavFile(const WaveFormatRecord& format, std::span<const uint8_t> samples) {
  std::vector<uint8_t> out = WriteWaveHeader(format, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  if (samples.size() & 1) {
    out.push_back(0);  // chunks are padded to an even length
    // The RIFF size counts the pad byte too.
    WriteU32(out.data() + vaw::kRiffSize, ReadU32(out.data() + vaw::kRiffSize) + 1);
  }
  return out;
}

}  // namespace qvx
