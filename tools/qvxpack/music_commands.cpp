// qvxpack music commands:
//   wgq [--quality Q] INPUT OUTPUT   a WAV or Ogg Vorbis file to a music file (Ogg Vorbis at 44.1 kHz
//                                    stereo, what the music player plays); other rates and mono are
//                                    converted and encoded, a fitting Ogg file is stored as it is
//   unwgq INPUT OUTPUT               a music file back to a WAV, for listening
#include <span>
#include <string>
#include <vector>

#include "command.h"
#include "sound/music_file.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound/vaw_format.h"
#include "sound/wav_file.h"
#include "sound_input.h"

namespace qvxpack {
namespace {

// Decoded music kept in memory at most (about 25 minutes of 44.1 kHz stereo).
constexpr size_t kMaxMusicPcmBytes = 256u << 20;

int RunWgq(const std::vector<std::string>& args) {
  const Command& self = kWgqCommand;
  float quality = kDefaultOggQuality;
  bool qualityGiven = false;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--quality") {
      if (i + 1 >= args.size() || !ParseOggQuality(args[i + 1], &quality)) {
        return UsageError(self, "--quality needs a number from -0.1 to 1.0");
      }
      qualityGiven = true;
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError(self, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return UsageError(self, "needs INPUT and OUTPUT");
  std::vector<uint8_t> input;
  if (int rc = ReadSoundInput(self, paths[0], &input); rc != kExitOk) return rc;
  SoundSamples sound;
  std::string error;
  if (!DecodeSoundFile(input, kMaxMusicPcmBytes, &sound, &error)) return Failure(self, paths[0] + ": " + error);
  if (sound.samples.empty()) return Failure(self, paths[0] + ": holds no sound");

  std::vector<uint8_t> stream;
  const bool fits = sound.channels == qvx::wgq::kChannels && sound.sampleRate == qvx::wgq::kSampleRate;
  if (StartsWithTag(input, "OggS") && fits && !qualityGiven) {
    stream = input;  // already what the player plays; checked by decoding it above
  } else {
    std::vector<int16_t> music = qvx::ConvertToMusicFormat(sound.samples, sound.channels, sound.sampleRate);
    if (music.empty()) return Failure(self, paths[0] + ": cannot convert this sound to 44.1 kHz stereo");
    stream = qvx::EncodeOggVorbis(music, qvx::wgq::kChannels, qvx::wgq::kSampleRate, quality);
    if (stream.empty()) return Failure(self, paths[0] + ": the Ogg Vorbis encoder failed");
  }
  return WriteSoundOutput(self, paths[1], qvx::WriteMusicFile(stream));
}

int RunUnwgq(const std::vector<std::string>& args) {
  const Command& self = kUnwgqCommand;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') return UsageError(self, "unknown option " + arg);
  }
  if (args.size() != 2) return UsageError(self, "needs INPUT and OUTPUT");
  std::vector<uint8_t> input;
  if (int rc = ReadSoundInput(self, args[0], &input); rc != kExitOk) return rc;
  std::span<const uint8_t> streamBytes = qvx::GetMusicStream(input);
  std::vector<uint8_t> stream(streamBytes.begin(), streamBytes.end());
  if (!StartsWithTag(stream, "OggS")) return Failure(self, args[0] + ": no Ogg stream after the music file's header");
  SoundSamples sound;
  std::string error;
  if (!DecodeSoundFile(stream, kMaxMusicPcmBytes, &sound, &error)) return Failure(self, args[0] + ": " + error);
  std::vector<uint8_t> pcm(sound.samples.size() * 2);
  for (size_t i = 0; i < sound.samples.size(); ++i) qvx::WriteU16(&pcm[i * 2], static_cast<uint16_t>(sound.samples[i]));
  qvx::WaveFormatRecord format = qvx::MakePcmFormat(sound.channels, sound.sampleRate, 16);
  return WriteSoundOutput(self, args[1], qvx::WriteWavFile(format, pcm));
}

}  // namespace

const Command kWgqCommand = {
    "wgq",
    "[--quality Q] INPUT OUTPUT",
    "WAV or Ogg Vorbis to a .wgq music file (Ogg Vorbis, 44.1 kHz stereo; other formats are converted and "
    "encoded at quality -0.1..1.0, default 0.4; a fitting Ogg file is kept unless --quality is given)",
    RunWgq,
};

const Command kUnwgqCommand = {
    "unwgq",
    "INPUT OUTPUT",
    "a .wgq music file to a WAV file",
    RunUnwgq,
};

}  // namespace qvxpack
