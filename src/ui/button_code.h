// The 32-bit code a button answers with each frame (-1: nothing happened):
//   bits 24..31 kind, 21..23 volume class of the sound, 16..20 an index given by the owner,
//   bit 15 a sound is present, 8..14 system sound number (from 1), bit 7 a value is present,
//   0..6 the carried value.
// Packing masks every field to its bits, so an out-of-range sound, volume class, index or value can
// never change another field.
#pragma once

#include <cstdint>

namespace qvx {
namespace button_code {

constexpr int32_t kNone = -1;

constexpr uint32_t kKindShift = 24;
constexpr uint32_t kKindMask = 0xFF;
constexpr uint32_t kSoundSettingShift = 21;
constexpr uint32_t kSoundSettingMask = 0x7;
constexpr uint32_t kIndexShift = 16;
constexpr uint32_t kIndexMask = 0x1F;
constexpr uint32_t kSoundAttached = 1u << 15;
constexpr uint32_t kSoundNumberShift = 8;
constexpr uint32_t kSoundNumberMask = 0x7F;
constexpr uint32_t kResultAttached = 1u << 7;
constexpr uint32_t kResultMask = 0x7F;

// Kinds.
constexpr uint32_t kKindResult = 0xF0;        // click completed
constexpr uint32_t kKindFirstSound = 0xF8;    // click started
constexpr uint32_t kKindClickRunning = 0xF9;  // clicked state running
constexpr uint32_t kKindSecondSound = 0xFA;
constexpr uint32_t kKindThirdSound = 0xFB;     // pointer entered
constexpr uint32_t kKindFourthSound = 0xFC;    // pointer left
constexpr uint32_t kKindNumberedSound = 0xFD;  // sound only
constexpr uint32_t kKindClickStarted = kKindFirstSound;
constexpr uint32_t kKindEntered = kKindThirdSound;
constexpr uint32_t kKindLeft = kKindFourthSound;
constexpr uint32_t kKindSoundOnly = kKindNumberedSound;

// soundNumber <= 0: no sound; result < 0: no value; index 0: none.
constexpr int32_t Pack(uint32_t kind, int soundNumber, int soundSetting, int result, int index = 0) {
  uint32_t code = (kind & kKindMask) << kKindShift;
  code |= (static_cast<uint32_t>(index) & kIndexMask) << kIndexShift;
  if (soundNumber > 0) {
    code |= kSoundAttached | ((static_cast<uint32_t>(soundNumber) & kSoundNumberMask) << kSoundNumberShift) |
            ((static_cast<uint32_t>(soundSetting) & kSoundSettingMask) << kSoundSettingShift);
  }
  if (result >= 0) code |= kResultAttached | (static_cast<uint32_t>(result) & kResultMask);
  return static_cast<int32_t>(code);
}

// The readers treat -1 as no code: kind -1, no sound, no value.
constexpr int32_t Kind(int32_t code) {
  return code == kNone ? -1 : static_cast<int32_t>(static_cast<uint32_t>(code) & (kKindMask << kKindShift));
}
constexpr uint32_t KindByte(int32_t code) { return static_cast<uint32_t>(code) >> kKindShift; }
constexpr int Index(int32_t code) {
  return code == kNone ? 0 : static_cast<int>((static_cast<uint32_t>(code) >> kIndexShift) & kIndexMask);
}
constexpr bool HasSound(int32_t code) { return code != kNone && (static_cast<uint32_t>(code) & kSoundAttached) != 0; }
constexpr int Sound(int32_t code) {
  return HasSound(code) ? static_cast<int>((static_cast<uint32_t>(code) >> kSoundNumberShift) & kSoundNumberMask) : 0;
}
constexpr int VolumeClass(int32_t code) {
  return HasSound(code) ? static_cast<int>((static_cast<uint32_t>(code) >> kSoundSettingShift) & kSoundSettingMask) : 0;
}
constexpr bool HasValue(int32_t code) { return code != kNone && (static_cast<uint32_t>(code) & kResultAttached) != 0; }
constexpr int Value(int32_t code) {
  return HasValue(code) ? static_cast<int>(static_cast<uint32_t>(code) & kResultMask) : -1;
}

}  // namespace button_code
}  // namespace qvx
