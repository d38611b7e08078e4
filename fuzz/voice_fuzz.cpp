// Reads arbitrary bytes as a character's voice table and pack ("cdvaw\fz.vtb" and "cdvaw\fz.vpk" in
// a scratch game folder) and loads voices through them as the game does (CWaveBuffer::LoadVoice).
//
// Input: one byte N, then N table entries of 12 bytes (fewer when the input ends), then the pack.
// Each entry's name, with its first two characters replaced by the code "fz", is looked up, and so
// are a few names the table does not hold. A voice that loads must be a sound the mixer can play,
// and the shared work buffer grows only for what the pack holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sound/voice_table.h"
#include "sound/wave_buffer.h"

namespace {

using namespace qvx;

constexpr size_t kMaxNames = 24;

void CheckLoaded(const CWaveBuffer& wave, const std::string& name) {
  if (wave.GetName() != name) __builtin_trap();
  const size_t bytes = wave.GetSampleBytes();
  if (bytes > vaw::kMaxDataBytes || bytes > wave.GetCapacity()) __builtin_trap();
  if ((bytes > 0) != (wave.GetSamples() != nullptr)) __builtin_trap();
  if (wave.GetChannels() < 1 || wave.GetChannels() > 2) __builtin_trap();
  if (wave.GetBitsPerSample() != 8 && wave.GetBitsPerSample() != 16) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  fuzz::InputReader in(data, size);
  const size_t entries = in.Byte();
  const std::span<const uint8_t> table = in.Bytes(entries * vtb::kEntrySize);
  // Bit 1 of the last byte repairs the checksums of the Ogg pages in the pack.
  const std::span<const uint8_t> rest = in.Rest();
  std::vector<uint8_t> packBytes(rest.begin(), rest.end());
  if (size > 0 && (data[size - 1] & 2) != 0) fuzz::RepairOggChecksums(packBytes);
  const std::span<const uint8_t> pack(packBytes);
  folder.Write("cdvaw/fz.vtb", table);
  folder.Write("cdvaw/fz.vpk", pack);

  std::vector<std::string> names = {"fz", "fzmissing", "f"};
  // Each lookup opens the pack through the data folder: the first entries are enough.
  for (size_t i = 0; i + vtb::kEntrySize <= table.size() && names.size() < kMaxNames; i += vtb::kEntrySize) {
    std::string name;
    for (size_t c = 0; c < vtb::kNameSize && table[i + c] != 0; ++c) name += static_cast<char>(table[i + c]);
    if (name.size() >= 2) names.push_back("fz" + name.substr(2));
  }

  // A fresh buffer: the tables read by the one before are forgotten with the last wave buffer.
  CWaveBuffer wave;
  for (const std::string& name : names) {
    if (wave.LoadVoice(name)) {
      CheckLoaded(wave, name);
      // The same name again is the voice already held.
      if (!wave.LoadVoice(name)) __builtin_trap();
    }
    // The work buffer grows only for bytes the pack really holds.
    if (GetWaveWorkBufferSize() > std::max(CWaveBuffer::kInitialWorkBytes, pack.size())) __builtin_trap();
  }
  return 0;
}
