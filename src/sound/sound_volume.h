// The game's volume scale and how it reaches the device. Volumes are 0..100; the device takes
// attenuation in hundredths of a decibel, linear in decibels: 100 is 0 dB, 50 is -50 dB, 0 is
// -100 dB (the quietest level, not a separate mute).
#pragma once

#include <cstdint>

namespace qvx {

constexpr int kVolumeMin = 0;
constexpr int kVolumeMax = 100;

// Clamps a volume (a setting plus an offset, computed without overflow) to 0..100.
int ClampVolume(int64_t volume);
// volume × 100 − 10000 after clamping: the device attenuation for a volume.
int VolumeToAttenuation(int volume);
// The pan of a non-3D slot from its x position: x × 100 + 0.5, truncated toward zero, clamped to
// the device's −10000..10000 (so x = 0.5 gives 50 and x = −0.5 gives −49).
int PanFromPositionX(float x);
// A script's position or velocity argument: an unsigned byte read as signed (200 becomes −56).
int SignedByteArgument(int value);

}  // namespace qvx
