// CMusicStream: one streaming music player. A worker thread decodes the playlist's Ogg Vorbis files
// ahead into a two-second ring buffer on the sound device (44.1 kHz stereo 16-bit, two halves of a
// second) and runs fades in tenths of a second. The game's thread talks to it only through numbered
// commands, each acknowledged by the worker (waited for at most 10 seconds); the ring buffer's half
// notifications reach the worker the same way. The worker also wakes every 100 ms to advance fades.
//
// Commands: 0 and 1 the ring reached offset 0 or the middle; 2 the ring stopped; 3 play; 4 stop;
// 5 quit; 8 pause; 9 resume; 10 is playing; 11 set volume; 12 fade out; 13 spectrum snapshot.
//
// With Threading::kManual there is no worker: commands run at once on the caller's thread, the
// ring's notifications wait until ProcessNotifications, and RunTimeoutTick stands for the 100 ms
// wake-up. Tests drive a stream this way, step by step.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "sound/music_list.h"
#include "sound/ogg_stream_decoder.h"

namespace qvx {

class CMusicStream {
 public:
  enum class Threading { kWorker, kManual };
  enum Command {
    kReachedStart = 0,
    kReachedMiddle = 1,
    kRingStopped = 2,
    kPlay = 3,
    kStop = 4,
    kQuit = 5,
    kPause = 8,
    kResume = 9,
    kIsPlaying = 10,
    kSetVolume = 11,
    kFadeOut = 12,
    kSpectrum = 13,
    kCommandCount = 14,
  };

  static constexpr int kRate = 44100;
  static constexpr size_t kHalfBytes = 176400;  // one second
  static constexpr size_t kRingBytes = 2 * kHalfBytes;
  static constexpr size_t kSnapshotBytes = 4096;
  static constexpr size_t kMaxSnapshotOffset = 171912;
  static constexpr size_t kFileHeaderBytes = 64;
  static constexpr int kAckTimeoutMs = 10000;
  static constexpr int kWakeMs = 100;
  static constexpr int kDefaultFadeInLength = 20;
  static constexpr int kDefaultFadeOutLength = 30;
  static constexpr int kMaxSpectrumCount = 1024;
  // Entries in a row that may open without giving sound before the music ends.
  static constexpr int kMaxEntriesWithoutSound = 64;

  // The clock must be safe to read from the worker thread. Without a device nothing is created and
  // every operation returns false.
  CMusicStream(AudioDevice* device, Clock* clock, Threading threading = Threading::kWorker);
  ~CMusicStream();
  CMusicStream(const CMusicStream&) = delete;
  CMusicStream& operator=(const CMusicStream&) = delete;

  bool IsReady() const { return ring_ != nullptr; }

  // Stops at once, loads the list (false when neither "wgq\<name>.mml" nor "wgq\<name>.wgq" exists)
  // and plays it `plays` times (0: without end), fading in over `fadeInLength` tenths when asked.
  bool Start(std::string_view listName, int plays, bool fadeIn, int fadeInLength);
  // Fades out over `length` tenths (the last length when it is not positive), or stops at once.
  bool Stop(bool fade, int length);
  // The volume (0..100) the next Start takes.
  void SetNextVolume(int volume);
  bool SetVolume(int volume);
  bool Pause();
  bool Resume();
  // True while the ring plays, also during a fade-out.
  bool IsPlaying();
  void SetSpectrumEnabled(bool enabled) { spectrumEnabled_ = enabled; }
  // count (at most 1,024) samples of one channel (0 left, 1 right) around the play position, as
  // −1..1; zeros and false when not playing or the spectrum copy is off.
  bool GetSpectrum(float* out, int count, int channel);

  // Manual threading only.
  void ProcessNotifications();
  void RunTimeoutTick();

  // For tests: the ring buffer and the worker-side state (read them only with manual threading).
  AudioBuffer* GetRing() const { return ring_.get(); }
  int GetVolumeSetting() const { return volume_; }
  int GetHalfCount() const { return halfCount_; }
  bool IsEndReached() const { return endReached_; }
  int GetPlaysLeft() const { return playsLeft_; }
  const std::string& GetCurrentName() const { return currentName_; }

 private:
  enum class VolumeFormula { kPlain, kFadeIn, kFadeOut };

  bool Send(Command command);
  void Signal(int event);
  void WorkerLoop();
  void Handle(int command);
  void Acknowledge(int command);
  void HandlePlay();
  void HandleHalf(int event);
  void HandleFadeOut();
  void HandleSpectrum();
  void Tick();
  void ResetClock();
  size_t Fill(int half);
  // The playlist's next name, going round again while passes are left.
  const char* NextEntry();
  void OpenEntry(const char* name);
  void CloseFile();
  void ApplyVolume(VolumeFormula formula);
  int ComputeVolume(VolumeFormula formula) const;

  AudioDevice* device_;
  Clock* clock_;
  Threading threading_;
  std::unique_ptr<AudioBuffer> ring_;

  // Hand-over between the game's thread and the worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable acknowledged_;
  uint32_t pendingEvents_ = 0;
  uint32_t acks_ = 0;
  std::thread worker_;

  // Request fields: the game thread's until the command is signalled.
  std::string listRequest_;
  int playsRequested_ = 0;
  bool fadeInRequest_ = false;
  int fadeInLengthRequest_ = kDefaultFadeInLength;
  int fadeOutLengthRequest_ = kDefaultFadeOutLength;
  int volumeRequest_ = 100;
  int nextVolume_ = 100;
  bool nextVolumeSet_ = false;
  // Answers: written by the worker before it acknowledges.
  bool listLoaded_ = false;
  bool playingAnswer_ = false;
  std::vector<uint8_t> snapshot_ = std::vector<uint8_t>(kSnapshotBytes);
  std::atomic<bool> spectrumEnabled_{false};
  std::atomic<bool> playingShared_{false};

  // The worker's own state.
  CMusicList playlist_;
  COggStreamDecoder decoder_;
  std::FILE* file_ = nullptr;
  std::string currentName_;
  bool endReached_ = false;
  bool producedSinceRewind_ = false;
  int entriesWithoutSound_ = 0;
  int playsLeft_ = 0;
  std::vector<uint8_t> staging_ = std::vector<uint8_t>(kRingBytes + 2 * OggVorbisReader::kPieceSamples);
  size_t stagingLevel_ = 0;
  std::vector<uint8_t> mirror_ = std::vector<uint8_t>(kRingBytes);
  int halfCount_ = 0;
  bool playing_ = false;
  bool fadingOut_ = false;
  int lastHalf_ = 0;
  int volume_ = 100;
  bool fadingIn_ = false;
  int fadeInLength_ = kDefaultFadeInLength;
  int fadeOutLength_ = kDefaultFadeOutLength;
  int fadeInElapsed_ = 0;
  int fadeOutElapsed_ = 0;
  uint32_t lastTime_ = 0;
  int64_t remainder100_ = 0;
  int64_t remainder25_ = 0;
  int64_t ticks100_ = 0;
  int64_t ticks25_ = 0;
};

}  // namespace qvx
