/*
 * Maps 0..100 volumes to device attenuation, and script numbers to pans and signed bytes.
 */
#include "sound/sound_volume.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_device.h"

namespace qvx {

int ClampVolume(int64_t volume) { return static_cast<int>(std::clamp<int64_t>(volume, kVolumeMin, kVolumeMax)); }

int VolumeToAttenuation(int volume) { return ClampVolume(volume) * 100 - 10000; }

int PanFromPositionX(float x) {
  double pan = std::trunc(double{x} * 100.0 + 0.5);
  // The negated test also catches NaN, which gives the centre pan 0.
  if (!(pan > kAudioPanLeft)) return std::isnan(pan) ? 0 : kAudioPanLeft;
  if (pan > kAudioPanRight) return kAudioPanRight;
  return static_cast<int>(pan);
}

// Only the low byte counts: 456 keeps 200, which reads as −56.
int SignedByteArgument(int value) { return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)); }

}  // namespace qvx
