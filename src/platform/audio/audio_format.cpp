// Level and format rules shared by every audio back end.
#include <algorithm>
#include <cmath>

#include "platform/audio_device.h"

namespace qvx {

double AudioGainFromAttenuation(int hundredthsDb) {
  int clamped = std::clamp(hundredthsDb, kAudioVolumeSilent, kAudioVolumeFull);
  return std::pow(10.0, clamped / 2000.0);
}

bool IsPlayableAudioFormat(const AudioFormat& format) {
  return (format.channels == 1 || format.channels == 2) && (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         format.sampleRate >= kAudioFrequencyMin && format.sampleRate <= kAudioFrequencyMax;
}

}  // namespace qvx
