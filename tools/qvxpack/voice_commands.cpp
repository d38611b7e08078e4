// qvxpack voice commands:
//   voicepack [--ogg[=QUALITY]] FOLDER OUT_BASE   the .wav, .ogg and .vaw files of a folder, named by
//                                                 their voice names, to OUT_BASE.vtb and OUT_BASE.vpk
//   unvoice PACK NAME OUTPUT                      one voice of a pack (PACK names the .vtb, the .vpk
//                                                 or their common base) back to a WAV, for listening
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "platform/text_codec.h"
#include "sound/voice_pack.h"
#include "sound/voice_table.h"
#include "sound/wave_buffer.h"
#include "sound_input.h"

namespace qvxpack {
namespace {

// "dir/ak", "dir/ak.vtb" and "dir/ak.vpk" all name the pair "dir/ak".
std::string PackBase(const std::string& path) {
  // Lowercasing is only for the extension test; the returned base keeps the original case, so
  // "Dir/AK.VTB" gives "Dir/AK". The size test keeps a bare ".vtb" as it is.
  std::string lower = qvx::ToLowerAscii(path);
  if (lower.size() > 4 && (lower.ends_with(".vtb") || lower.ends_with(".vpk"))) return path.substr(0, path.size() - 4);
  return path;
}

int RunVoicePack(const std::vector<std::string>& args) {
  const Command& self = kVoicePackCommand;
  bool ogg = false;
  float quality = kDefaultOggQuality;
  std::vector<std::string> paths;
  if (int rc = ParseOggArguments(self, args, &ogg, &quality, &paths); rc != kExitOk) return rc;
  if (paths.size() != 2) return UsageError(self, "needs FOLDER and OUT_BASE");
  const std::string base = PackBase(paths[1]);

  // The folder's sound files, sorted by name (ignoring case) so that a pack is the same on every run.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // Listing is not recursive and stops at the first error. That error, including one from
  // is_regular_file, which leaves ec set, is reported after the loop.
  for (std::filesystem::directory_iterator it(paths[0], ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string extension = qvx::ToLowerAscii(it->path().extension().string());
    if (extension == ".wav" || extension == ".ogg" || extension == ".vaw") files.push_back(it->path());
  }
  if (ec) return Failure(self, "cannot list " + paths[0]);
  if (files.empty()) return Failure(self, paths[0] + " holds no .wav, .ogg or .vaw files");
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return qvx::ToLowerAscii(a.filename().string()) < qvx::ToLowerAscii(b.filename().string());
  });

  std::vector<qvx::VoiceEntry> voices;
  for (const std::filesystem::path& file : files) {
    qvx::VoiceEntry voice;
    // The file stem is the voice name, so "ak0001.wav" becomes voice "ak0001".
    voice.name = file.stem().string();
    std::vector<uint8_t> input;
    if (int rc = ReadSoundInput(self, file.string(), &input); rc != kExitOk) return rc;
    std::string error;
    // A .vaw file is stored byte for byte once the engine's loader accepts it.
    if (qvx::ToLowerAscii(file.extension().string()) == ".vaw") {
      qvx::CWaveBuffer check;
      if (!check.LoadFromMemory(input)) return Failure(self, file.string() + ": not a playable wave container");
      voice.container = std::move(input);
    } else if (!MakeWaveContainer(input, ogg && StartsWithTag(input, "RIFF"), quality, &voice.container, &error)) {
      return Failure(self, file.string() + ": " + error);
    }
    voices.push_back(std::move(voice));
  }
  qvx::VoicePack pack;
  std::string error;
  if (!qvx::BuildVoicePack(voices, &pack, &error)) return Failure(self, error);
  // The engine finds a table by the first two letters of the voice name.
  const std::string code = voices[0].name.substr(0, 2);
  if (!qvx::EqualsIgnoringAsciiCase(std::filesystem::path(base).filename().string(), code)) {
    return Failure(self, "the voices have the code \"" + code + "\"; the pair must be named " + code +
                             ".vtb/.vpk for the game to find them");
  }
  // The .vpk is written before the .vtb, and a failed .vpk write stops before the table is
  // written.
  if (int rc = WriteSoundOutput(self, base + ".vpk", pack.pack); rc != kExitOk) return rc;
  return WriteSoundOutput(self, base + ".vtb", pack.table);
}

int RunUnvoice(const std::vector<std::string>& args) {
  const Command& self = kUnvoiceCommand;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') return UsageError(self, "unknown option " + arg);
  }
  if (args.size() != 3) return UsageError(self, "needs PACK, NAME and OUTPUT");
  const std::string base = PackBase(args[0]);
  std::vector<uint8_t> table;
  std::vector<uint8_t> pack;
  // The small table is read and searched first, so a missing name is reported without reading the
  // pack.
  if (int rc = ReadSoundInput(self, base + ".vtb", &table); rc != kExitOk) return rc;
  std::optional<qvx::VoiceLocation> location = qvx::FindVoiceInTable(table, args[1]);
  if (!location) return Failure(self, "no voice \"" + args[1] + "\" in " + base + ".vtb");
  if (int rc = ReadSoundInput(self, base + ".vpk", &pack); rc != kExitOk) return rc;
  // A negative length means the entry runs to the end of the pack. The 64-bit sum cannot overflow.
  // For example, offset 100 with length 50 in a 120-byte pack gives end 150, which is rejected.
  const uint64_t end = location->length < 0 ? pack.size() : uint64_t{location->offset} + uint64_t(location->length);
  // The offset test covers the negative-length case, where end is always the pack size.
  if (location->offset > pack.size() || end > pack.size()) {
    return Failure(self, "the table places \"" + args[1] + "\" beyond the end of " + base + ".vpk");
  }
  // The span views the entry inside the pack without copying it.
  std::span<const uint8_t> entry(pack.data() + location->offset, static_cast<size_t>(end - location->offset));
  qvx::CWaveBuffer wave;
  if (!wave.LoadFromMemory(entry)) return Failure(self, "\"" + args[1] + "\" is not a playable wave container");
  return WriteSoundOutput(self, args[2], wave.GetWavFile());
}

}  // namespace

const Command kVoicePackCommand = {
    "voicepack",
    "[--ogg[=QUALITY]] FOLDER OUT_BASE",
    "the .wav/.ogg/.vaw files of FOLDER (file name = voice name, 2..8 characters, one two-letter code) to "
    "OUT_BASE.vtb and OUT_BASE.vpk (--ogg: encode WAVs as Ogg Vorbis)",
    RunVoicePack,
};

const Command kUnvoiceCommand = {
    "unvoice",
    "PACK NAME OUTPUT",
    "one voice of a .vtb/.vpk pair (PACK: either file or their base name) to a WAV file",
    RunUnvoice,
};

}  // namespace qvxpack
