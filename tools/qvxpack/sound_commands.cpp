// qvxpack sound commands:
//   vaw [--ogg[=QUALITY]] INPUT OUTPUT   a WAV (PCM 8/16-bit, mono or stereo, any rate) or an Ogg
//                                        Vorbis file to a wave container; --ogg encodes a WAV to Ogg
//   unvaw INPUT OUTPUT                   a wave container (PCM or Ogg) back to a WAV, for listening
#include <string>
#include <vector>

#include "command.h"
#include "sound/vaw_format.h"
#include "sound/wave_buffer.h"
#include "sound_input.h"

namespace qvxpack {
namespace {

int RunVaw(const std::vector<std::string>& args) {
  const Command& self = kVawCommand;
  bool ogg = false;
  float quality = kDefaultOggQuality;
  std::vector<std::string> paths;
  if (int rc = ParseOggArguments(self, args, &ogg, &quality, &paths); rc != kExitOk) return rc;
  if (paths.size() != 2) return UsageError(self, "needs INPUT and OUTPUT");
  std::vector<uint8_t> input;
  if (int rc = ReadSoundInput(self, paths[0], &input); rc != kExitOk) return rc;
  if (ogg && StartsWithTag(input, "OggS")) {
    return UsageError(self, "--ogg is for WAV input; an Ogg file is stored as it is");
  }
  std::vector<uint8_t> container;
  std::string error;
  if (!MakeWaveContainer(input, ogg, quality, &container, &error)) return Failure(self, paths[0] + ": " + error);
  return WriteSoundOutput(self, paths[1], container);
}

int RunUnvaw(const std::vector<std::string>& args) {
  const Command& self = kUnvawCommand;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') return UsageError(self, "unknown option " + arg);
  }
  if (args.size() != 2) return UsageError(self, "needs INPUT and OUTPUT");
  std::vector<uint8_t> input;
  if (int rc = ReadSoundInput(self, args[0], &input); rc != kExitOk) return rc;
  qvx::CWaveBuffer wave;
  if (!wave.LoadFromMemory(input)) return Failure(self, args[0] + ": not a playable wave container");
  return WriteSoundOutput(self, args[1], wave.GetWavFile());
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
