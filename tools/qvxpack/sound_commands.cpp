// qvxpack sound commands:
//   vaw [--ogg[=QUALITY]] INPUT OUTPUT   a WAV (PCM 8/16-bit, mono or stereo, any rate) or an Ogg
//                                        Vorbis file to a wave container; --ogg encodes a WAV to Ogg
//   unvaw INPUT OUTPUT                   a wave container (PCM or Ogg) back to a WAV, for listening
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "command.h"
#include "platform/file_io.h"
#include "sound/ogg_vorbis_decoder.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound/vaw_format.h"
#include "sound/wav_file.h"
#include "sound/wave_buffer.h"

namespace qvxpack {
namespace {

constexpr size_t kMaxInputBytes = size_t{qvx::vaw::kMaxDataBytes} + (1u << 20);
constexpr float kDefaultQuality = 0.4f;

bool StartsWith(const std::vector<uint8_t>& bytes, const char* tag) {
  size_t n = std::strlen(tag);
  return bytes.size() >= n && std::memcmp(bytes.data(), tag, n) == 0;
}

int ReadInput(const Command& command, const std::string& path, std::vector<uint8_t>* bytes) {
  qvx::ReadStatus status = qvx::ReadWholeFile(path, bytes, kMaxInputBytes);
  if (status == qvx::ReadStatus::kNotFound) return Failure(command, "cannot find " + path);
  if (status != qvx::ReadStatus::kOk) return Failure(command, "cannot read " + path + " (or it is too large)");
  return kExitOk;
}

int WriteOutput(const Command& command, const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!qvx::WriteFileAtomically(path, bytes)) return Failure(command, "cannot write " + path);
  return kExitOk;
}

// 8-bit unsigned or 16-bit PCM bytes as 16-bit samples.
std::vector<int16_t> ToSixteenBits(const qvx::WavFile& wav) {
  std::vector<int16_t> out;
  if (wav.format.bitsPerSample == 8) {
    for (uint8_t b : wav.samples) out.push_back(static_cast<int16_t>((b - 128) * 256));
  } else {
    for (size_t i = 0; i + 1 < wav.samples.size(); i += 2) out.push_back(static_cast<int16_t>(qvx::ReadU16(&wav.samples[i])));
  }
  return out;
}

int RunVaw(const std::vector<std::string>& args) {
  const Command& self = kVawCommand;
  bool ogg = false;
  float quality = kDefaultQuality;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--ogg") {
      ogg = true;
    } else if (arg.rfind("--ogg=", 0) == 0) {
      ogg = true;
      char* end = nullptr;
      quality = std::strtof(arg.c_str() + 6, &end);
      if (end == arg.c_str() + 6 || *end != '\0' || !(quality >= -0.1f && quality <= 1.0f)) {
        return UsageError(self, "quality must be a number from -0.1 to 1.0");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError(self, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return UsageError(self, "needs INPUT and OUTPUT");
  std::vector<uint8_t> input;
  if (int rc = ReadInput(self, paths[0], &input); rc != kExitOk) return rc;

  std::vector<uint8_t> container;
  if (StartsWith(input, "RIFF")) {
    qvx::WavFile wav;
    std::string error;
    if (!qvx::ReadWavFile(input, &wav, &error)) return Failure(self, paths[0] + ": " + error);
    if (wav.samples.size() > qvx::vaw::kMaxDataBytes) return Failure(self, paths[0] + ": too long for a sound");
    if (ogg) {
      std::vector<int16_t> samples = ToSixteenBits(wav);
      std::vector<uint8_t> stream =
          qvx::EncodeOggVorbis(samples, wav.format.channels, static_cast<int>(wav.format.samplesPerSec), quality);
      if (stream.empty()) return Failure(self, paths[0] + ": the Ogg Vorbis encoder refused this format");
      qvx::WaveFormatRecord format =
          qvx::MakePcmFormat(wav.format.channels, static_cast<int>(wav.format.samplesPerSec), 16);
      container = qvx::WriteVaw(qvx::vaw::kKindOgg, format, static_cast<uint32_t>(samples.size() * 2), stream);
    } else {
      container = qvx::WriteVaw(qvx::vaw::kKindPcm, wav.format, static_cast<uint32_t>(wav.samples.size()), wav.samples);
    }
  } else if (StartsWith(input, "OggS")) {
    if (ogg) return UsageError(self, "--ogg is for WAV input; an Ogg file is stored as it is");
    // The container's sizes describe the decoded sound, so decode it once to learn them.
    qvx::COggMemoryDecoder decoder;
    std::vector<uint8_t> pcm;
    qvx::COggMemoryDecoder::Result result = decoder.Decode(input, &pcm, 0, qvx::vaw::kMaxDataBytes);
    if (!result.ok || result.bytes == 0) return Failure(self, paths[0] + ": not a playable Ogg Vorbis stream");
    if (result.cut) return Failure(self, paths[0] + ": too long for a sound");
    if (result.channels > 2) return Failure(self, paths[0] + ": more than two channels");
    qvx::WaveFormatRecord format = qvx::MakePcmFormat(result.channels, result.sampleRate, 16);
    container = qvx::WriteVaw(qvx::vaw::kKindOgg, format, static_cast<uint32_t>(result.bytes), input);
  } else {
    return Failure(self, paths[0] + ": neither a WAV nor an Ogg file");
  }
  // What the engine reads back must be what was meant.
  qvx::CWaveBuffer check;
  if (!check.LoadFromMemory(container)) return Failure(self, paths[0] + ": the engine could not read the result");
  return WriteOutput(self, paths[1], container);
}

int RunUnvaw(const std::vector<std::string>& args) {
  const Command& self = kUnvawCommand;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') return UsageError(self, "unknown option " + arg);
  }
  if (args.size() != 2) return UsageError(self, "needs INPUT and OUTPUT");
  std::vector<uint8_t> input;
  if (int rc = ReadInput(self, args[0], &input); rc != kExitOk) return rc;
  qvx::CWaveBuffer wave;
  if (!wave.LoadFromMemory(input)) return Failure(self, args[0] + ": not a playable wave container");
  return WriteOutput(self, args[1], wave.GetWavFile());
}

}  // namespace

const Command kVawCommand = {
    "vaw",
    "[--ogg[=QUALITY]] INPUT OUTPUT",
    "WAV (PCM 8/16-bit, mono/stereo, any rate) or Ogg Vorbis to a .vaw wave container (--ogg: encode a WAV "
    "as Ogg Vorbis, quality -0.1..1.0, default 0.4)",
    RunVaw,
};

const Command kUnvawCommand = {
    "unvaw",
    "INPUT OUTPUT",
    "a .vaw wave container (PCM or Ogg Vorbis) to a WAV file",
    RunUnvaw,
};

}  // namespace qvxpack
