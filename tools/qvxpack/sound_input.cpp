/*
 * Reads and writes the sound files of the qvxpack commands and turns WAV or Ogg Vorbis bytes into
 * wave containers. MakeWaveContainer picks a path by the leading "RIFF" or "OggS" tag. A WAV is
 * stored as PCM or encoded to Ogg Vorbis. An Ogg stream is decoded once through DecodeSoundFile
 * only to learn its channels, rate and decoded size, then stored unchanged. Each container is
 * loaded back by CWaveBuffer before it is returned, so a caller gets either bytes the engine reads
 * or an error string. ParseOggArguments and ParseOggQuality supply the encode flag and quality the
 * commands pass in.
 */
#include "sound_input.h"

#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"
#include "sound/ogg_vorbis_decoder.h"
#include "sound/ogg_vorbis_encoder.h"
#include "sound/vaw_format.h"
#include "sound/wav_file.h"
#include "sound/wave_buffer.h"

namespace qvxpack {
namespace {

// 8-bit unsigned or 16-bit PCM bytes as 16-bit samples.
std::vector<int16_t> ToSixteenBits(const qvx::WavFile& wav) {
  std::vector<int16_t> out;
  if (wav.format.bitsPerSample == 8) {
    out.reserve(wav.samples.size());
    // Recentres unsigned 8-bit samples on zero and scales them to 16 bits: 0 becomes -32768, 128
    // becomes 0 and 255 becomes 32512.
    for (uint8_t b : wav.samples) out.push_back(static_cast<int16_t>((b - 128) * 256));
  } else {
    out.reserve(wav.samples.size() / 2);
    // The i + 1 bound drops a trailing odd byte instead of reading past the data.
    for (size_t i = 0; i + 1 < wav.samples.size(); i += 2) {
      out.push_back(static_cast<int16_t>(qvx::ReadU16(&wav.samples[i])));
    }
  }
  return out;
}

}  // namespace

int ReadSoundInput(const Command& command, const std::string& path, std::vector<uint8_t>* bytes) {
  // Any status other than kOk or kNotFound, including a file over kMaxSoundInputBytes, gets the
  // same "cannot read" message.
  qvx::ReadStatus status = qvx::ReadWholeFile(path, bytes, kMaxSoundInputBytes);
  if (status == qvx::ReadStatus::kNotFound) return Failure(command, "cannot find " + path);
  if (status != qvx::ReadStatus::kOk) return Failure(command, "cannot read " + path + " (or it is too large)");
  return kExitOk;
}

int WriteSoundOutput(const Command& command, const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!qvx::WriteFileAtomically(path, bytes)) return Failure(command, "cannot write " + path);
  return kExitOk;
}

bool StartsWithTag(const std::vector<uint8_t>& bytes, const char* tag) {
  size_t n = std::strlen(tag);
  return bytes.size() >= n && std::memcmp(bytes.data(), tag, n) == 0;
}

bool ParseOggQuality(const std::string& text, float* quality) {
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  // Requiring end to reach the text's end rejects input such as "0.5x". The negated range test
  // also rejects NaN, which fails every comparison. The bounds are inclusive, so "-0.1" and "1.0"
  // pass.
  if (text.empty() || end != text.c_str() + text.size() || !(value >= -0.1f && value <= 1.0f)) return false;
  *quality = value;
  return true;
}

bool DecodeSoundFile(const std::vector<uint8_t>& bytes, size_t maxBytes, SoundSamples* out, std::string* error) {
  if (StartsWithTag(bytes, "RIFF")) {
    qvx::WavFile wav;
    if (!qvx::ReadWavFile(bytes, &wav, error)) return false;
    // maxBytes limits the 16-bit output, and 8-bit data doubles on conversion. For example, 1000
    // bytes of 8-bit samples count as 2000 bytes.
    if (wav.format.bitsPerSample == 8 ? wav.samples.size() * 2 > maxBytes : wav.samples.size() > maxBytes) {
      *error = "too long";
      return false;
    }
    out->samples = ToSixteenBits(wav);
    out->channels = wav.format.channels;
    out->sampleRate = static_cast<int>(wav.format.samplesPerSec);
    return true;
  }
  if (StartsWithTag(bytes, "OggS")) {
    qvx::COggMemoryDecoder decoder;
    std::vector<uint8_t> pcm;
    // Reports failure, an empty stream or a stream cut at maxBytes as three separate cases, each
    // with its own message below.
    qvx::COggMemoryDecoder::Result result = decoder.Decode(bytes, &pcm, 0, maxBytes);
    if (!result.ok || result.bytes == 0) {
      *error = "not a playable Ogg Vorbis stream";
      return false;
    }
    if (result.cut) {
      *error = "too long";
      return false;
    }
    if (result.channels < 1 || result.channels > 2) {
      *error = "more than two channels";
      return false;
    }
    // The decoded bytes are read in pairs as 16-bit samples, so an odd final byte is dropped.
    out->samples.resize(result.bytes / 2);
    for (size_t i = 0; i < out->samples.size(); ++i) out->samples[i] = static_cast<int16_t>(qvx::ReadU16(&pcm[i * 2]));
    out->channels = result.channels;
    out->sampleRate = result.sampleRate;
    return true;
  }
  *error = "neither a WAV nor an Ogg file";
  return false;
}

bool MakeWaveContainer(const std::vector<uint8_t>& input, bool encodeOgg, float quality, std::vector<uint8_t>* out,
                       std::string* error) {
  std::vector<uint8_t> container;
  if (StartsWithTag(input, "RIFF")) {
    qvx::WavFile wav;
    if (!qvx::ReadWavFile(input, &wav, error)) return false;
    // The raw data bytes are checked against the container limit before any encoding work is done.
    if (wav.samples.size() > qvx::vaw::kMaxDataBytes) {
      *error = "too long for a sound";
      return false;
    }
    if (encodeOgg) {
      std::vector<int16_t> samples = ToSixteenBits(wav);
      std::vector<uint8_t> stream =
          qvx::EncodeOggVorbis(samples, wav.format.channels, static_cast<int>(wav.format.samplesPerSec), quality);
      if (stream.empty()) {
        *error = "the Ogg Vorbis encoder refused this format";
        return false;
      }
      qvx::WaveFormatRecord format =
          qvx::MakePcmFormat(wav.format.channels, static_cast<int>(wav.format.samplesPerSec), 16);
      // The format says 16-bit even for 8-bit input, because the encoder was fed 16-bit samples.
      // The size is that decoded PCM length, samples times two, not the stream length.
      container = qvx::WriteVaw(qvx::vaw::kKindOgg, format, static_cast<uint32_t>(samples.size() * 2), stream);
    } else {
      // Plain PCM keeps the WAV's own format record and data bytes unchanged.
      container = qvx::WriteVaw(qvx::vaw::kKindPcm, wav.format, static_cast<uint32_t>(wav.samples.size()), wav.samples);
    }
  } else if (StartsWithTag(input, "OggS")) {
    // The container's sizes describe the decoded sound, so decode it once to learn them.
    SoundSamples decoded;
    if (!DecodeSoundFile(input, qvx::vaw::kMaxDataBytes, &decoded, error)) return false;
    qvx::WaveFormatRecord format = qvx::MakePcmFormat(decoded.channels, decoded.sampleRate, 16);
    container = qvx::WriteVaw(qvx::vaw::kKindOgg, format, static_cast<uint32_t>(decoded.samples.size() * 2), input);
  } else {
    *error = "neither a WAV nor an Ogg file";
    return false;
  }
  // What the engine reads back must be what was meant.
  qvx::CWaveBuffer check;
  // A container is returned only if the engine's loader accepts it; out is left untouched on any
  // failure.
  if (!check.LoadFromMemory(container)) {
    *error = "the engine could not read the result";
    return false;
  }
  *out = std::move(container);
  return true;
}

int ParseOggArguments(const Command& self, const std::vector<std::string>& args, bool* ogg, float* quality,
                      std::vector<std::string>* paths) {
  for (const std::string& arg : args) {
    if (arg == "--ogg") {
      *ogg = true;
    } else if (arg.rfind("--ogg=", 0) == 0) {
      *ogg = true;
      // substr(6) is the text after the six characters of "--ogg=". An empty or out-of-range
      // quality ends parsing with a usage error.
      if (!ParseOggQuality(arg.substr(6), quality))
        return UsageError(self, "quality must be a number from -0.1 to 1.0");
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1, so it falls through and is kept as a path.
      return UsageError(self, "unknown option " + arg);
    } else {
      paths->push_back(arg);
    }
  }
  // A later "--ogg=Q" overwrites an earlier quality, and paths keep their order on the command
  // line.
  return kExitOk;
}

}  // namespace qvxpack
