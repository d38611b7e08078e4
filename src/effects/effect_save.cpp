// The effect layers' save sections: "EFFECT" (the 16 snapshot records) and "EFFECTFILENAME" (the 16
// picture name cells). Both are little-endian and fixed in size; a section of another size is
// refused before anything changes.
#include <algorithm>
#include <cstring>

#include "effects/effect_system.h"
#include "platform/log.h"

namespace qvx {
namespace {

// The exact sizes that both readers demand and both writers produce.
constexpr size_t kEffectSectionBytes = static_cast<size_t>(kEffectLayerCount) * kEffectLayerBytes;
constexpr size_t kNameSectionBytes = static_cast<size_t>(kEffectLayerCount) * kLayerNameBytes;

// Goes through the unsigned bit pattern, so negative words round-trip: -1 becomes four FF bytes.
void PutWord(uint8_t* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}

// Rebuilds a word from four bytes, low byte first, reversing PutWord.
int32_t GetWord(const uint8_t* in) {
  return static_cast<int32_t>(uint32_t{in[0]} | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16) |
                              (uint32_t{in[3]} << 24));
}

}  // namespace

// Serializes snapshot_ rather than the live layers: each record's words in order, four bytes each.
std::vector<uint8_t> EffectSystem::WriteEffectSection() const {
  std::vector<uint8_t> bytes(kEffectSectionBytes);
  uint8_t* out = bytes.data();
  for (const EffectLayer& layer : snapshot_) {
    for (int32_t word : layer.words) {
      PutWord(out, word);
      out += 4;
    }
  }
  return bytes;
}

std::vector<uint8_t> EffectSystem::WriteNameSection(const std::array<std::string, kEffectLayerCount>& names) {
  std::vector<uint8_t> bytes(kNameSectionBytes, 0);
  for (size_t i = 0; i < names.size(); ++i) {
    // Longer names are cut to kLayerNameMaxChars. The rest of each cell stays zero, which ends the
    // name when it is read back.
    const size_t n = std::min<size_t>(names[i].size(), kLayerNameMaxChars);
    std::memcpy(bytes.data() + i * kLayerNameBytes, names[i].data(), n);
  }
  return bytes;
}

// On a wrong size it returns false and leaves `names` untouched; otherwise it overwrites every
// entry.
bool EffectSystem::ReadNameSection(std::span<const uint8_t> bytes, std::array<std::string, kEffectLayerCount>* names) {
  if (bytes.size() != kNameSectionBytes) {
    LogError("layer picture names: %zu bytes instead of %zu, refused", bytes.size(), kNameSectionBytes);
    return false;
  }
  for (size_t i = 0; i < names->size(); ++i) {
    // A name ends at its first zero byte and never runs past the 254 bytes a cell may hold.
    const char* cell = reinterpret_cast<const char*>(bytes.data() + i * kLayerNameBytes);
    (*names)[i].assign(cell, std::find(cell, cell + kLayerNameMaxChars, '\0'));
  }
  return true;
}

// Both sizes are checked, and the names are parsed into a local list, before snapshot_ is touched.
// A refused save therefore changes neither the records nor the names.
bool EffectSystem::RestoreFromSave(std::span<const uint8_t> effect, std::span<const uint8_t> names) {
  if (effect.size() != kEffectSectionBytes) {
    LogError("effect layers: %zu bytes instead of %zu, refused", effect.size(), kEffectSectionBytes);
    return false;
  }
  std::array<std::string, kEffectLayerCount> nameList;
  if (!ReadNameSection(names, &nameList)) return false;
  const uint8_t* in = effect.data();
  for (EffectLayer& layer : snapshot_) {
    for (int32_t& word : layer.words) {
      word = GetWord(in);
      in += 4;
    }
  }
  for (size_t i = 0; i < nameList.size(); ++i) {
    // Zeroing the cell first leaves no bytes of a longer earlier name behind the new one.
    snapshotNames_[i].fill(0);
    std::memcpy(snapshotNames_[i].data(), nameList[i].data(), nameList[i].size());
  }
  // Runs only after both the records and the names are in place.
  RestoreLayers();
  return true;
}

}  // namespace qvx
