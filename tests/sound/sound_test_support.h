// Sounds made for the tests: sine tones as PCM, wrapped in .vaw containers (PCM or Ogg Vorbis), and
// level measurements of the offline mixer's output.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sound/sound_channels.h"
#include "sound/vaw_format.h"

namespace qvx::testing {

// Interleaved 16-bit samples of a sine (the same on every channel).
std::vector<int16_t> MakeTone(size_t frames, int channels, int rate, double hz, double amplitude);
std::vector<uint8_t> ToBytes(const std::vector<int16_t>& samples);

// Containers: PCM (D = the bytes) or Ogg Vorbis (D = the decoded size unless given).
std::vector<uint8_t> MakePcmVaw(const std::vector<int16_t>& samples, int channels, int rate);
std::vector<uint8_t> MakeOggVaw(const std::vector<int16_t>& samples, int channels, int rate,
                                int64_t declaredBytes = -1);

double ChannelRms(const std::vector<int16_t>& stereo, int channel, size_t first = 0, size_t count = SIZE_MAX);

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A game as the sound channels see it: switches and volumes per kind (on and 100 unless set), the
// skip states, and a record of what the channels told it.
class FakeSoundHost : public SoundHost {
 public:
  bool IsSoundKindOn(SoundKind kind) const override { return !off.count(kind); }
  int GetSoundKindVolume(SoundKind kind) const override {
    auto it = volumes.find(kind);
    return it == volumes.end() ? 100 : it->second;
  }
  bool IsFastForwarding() const override { return fastForward; }
  bool IsSkippingText() const override { return skipping; }
  bool IsNoMarking() const override { return noMarking; }
  bool SkipPassesUnread() const override { return skipPassesUnread; }
  bool IsCurrentMessageRead() const override { return messageRead; }
  void RecordVoiceInBacklog(const std::string& name) override { backlog.push_back(name); }
  void MarkVoiceHeard(int character) override { heard.push_back(character); }
  void SetVoiceWait(int milliseconds) override { voiceWaits.push_back(milliseconds); }
  const uint32_t* GetVoiceCutWords() const override { return cutWords.data(); }

  std::map<SoundKind, bool> off;
  std::map<SoundKind, int> volumes;
  bool fastForward = false;
  bool skipping = false;
  bool noMarking = false;
  bool skipPassesUnread = false;
  bool messageRead = false;
  std::array<uint32_t, 32> cutWords{};
  std::vector<std::string> backlog;
  std::vector<int> heard;
  std::vector<int> voiceWaits;
};

}  // namespace qvx::testing
