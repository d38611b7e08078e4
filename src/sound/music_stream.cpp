/*
 * Plays one music stream on a sound-device ring of two one-second halves. The game's thread turns
 * each call into a command bit in pendingEvents_ and waits for that bit in acks_. The worker, or
 * the caller through ProcessNotifications and RunTimeoutTick under manual threading, takes the
 * lowest pending bit and runs Handle. Each half notification refills the half just played through
 * Fill, which decodes, skips entries that give no sound and pads the rest with silence. Tick turns
 * elapsed milliseconds into tenths to advance fades, and ComputeVolume maps the 0..100 volume and
 * fade progress onto −10000..0.
 */
#include "sound/music_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#include "base/name_list.h"
#include "platform/log.h"

namespace qvx {
namespace {

// Each event or command is one bit of the pending and acknowledged masks, so an event signalled
// twice before it is taken runs once; all numbers below 14 fit.
constexpr uint32_t Bit(int event) { return 1u << event; }

}  // namespace

CMusicStream::CMusicStream(AudioDevice* device, Clock* clock, Threading threading)
    : device_(device), clock_(clock), threading_(threading) {
  // Without a device or clock ring_ stays null and no worker starts; every public operation checks
  // ring_ and then does nothing.
  if (device_ == nullptr || clock_ == nullptr) return;
  AudioBufferDesc desc;
  // Two channels of 16 bits at 44100 Hz make 176,400 bytes a second, so each half of the ring
  // holds one second.
  desc.format = AudioFormat{2, kRate, 16};
  desc.bytes = kRingBytes;
  desc.control = AudioControl::kPan;
  ring_ = device_->CreateBuffer(desc);
  if (ring_ == nullptr) return;
  // Notification indices 0, 1 and 2 (offset 0, the middle, the stop) become events kReachedStart,
  // kReachedMiddle and kRingStopped.
  ring_->SetNotifications({0, kHalfBytes, kAudioNotifyOnStop}, [this](int index) { Signal(index); });
  if (threading_ == Threading::kWorker) worker_ = std::thread([this] { WorkerLoop(); });
}

CMusicStream::~CMusicStream() {
  if (worker_.joinable()) {
    // Quit is not acknowledged; joining here waits for the worker to leave before the ring and
    // file go away.
    Signal(kQuit);
    worker_.join();
  }
  if (ring_ != nullptr) {
    // Removing the callback first means the device no longer calls Signal on an object being
    // destroyed.
    ring_->SetNotifications({}, nullptr);
    ring_->Stop();
  }
  CloseFile();
}

// --- The game thread's side ---

void CMusicStream::Signal(int event) {
  {
    std::lock_guard lock(mutex_);
    pendingEvents_ |= Bit(event);
  }
  wake_.notify_one();
}

bool CMusicStream::Send(Command command) {
  if (ring_ == nullptr) return false;
  // With manual threading the command runs on the caller's thread, so no acknowledgement is waited
  // for.
  if (threading_ == Threading::kManual) {
    Handle(command);
    return true;
  }
  std::unique_lock lock(mutex_);
  pendingEvents_ |= Bit(command);
  wake_.notify_one();
  bool answered = acknowledged_.wait_for(lock, std::chrono::milliseconds(kAckTimeoutMs),
                                         [&] { return (acks_ & Bit(command)) != 0; });
  // The bit is cleared whether or not the answer came in time.
  acks_ &= ~Bit(command);
  if (!answered) LogWarning("music stream did not answer command %d in time", static_cast<int>(command));
  return answered;
}

bool CMusicStream::Start(std::string_view listName, int plays, bool fadeIn, int fadeInLength) {
  if (ring_ == nullptr) return false;
  // Stopping first closes the previous file and stops the ring before the new list is loaded.
  Send(kStop);
  listRequest_ = std::string(listName);
  playsRequested_ = plays;
  fadeInLengthRequest_ = fadeIn ? fadeInLength : 0;
  fadeInRequest_ = fadeIn;
  if (!Send(kPlay)) return false;
  // listLoaded_ is written by the worker in HandlePlay before it acknowledges, so it answers this
  // play.
  return listLoaded_;
}

bool CMusicStream::Stop(bool fade, int length) {
  if (ring_ == nullptr) return false;
  if (fade) {
    // A length of 0 or less keeps the last fade-out length, which starts as 30 tenths.
    if (length > 0) fadeOutLengthRequest_ = length;
    return Send(kFadeOut);
  }
  return Send(kStop);
}

void CMusicStream::SetNextVolume(int volume) {
  // Not a command: HandlePlay takes these fields on the next play.
  nextVolume_ = volume;
  nextVolumeSet_ = true;
}

bool CMusicStream::SetVolume(int volume) {
  if (ring_ == nullptr) return false;
  volumeRequest_ = volume;
  return Send(kSetVolume);
}

bool CMusicStream::Pause() { return Send(kPause); }
bool CMusicStream::Resume() { return Send(kResume); }

bool CMusicStream::IsPlaying() {
  if (!Send(kIsPlaying)) return false;
  return playingAnswer_;
}

bool CMusicStream::GetSpectrum(float* out, int count, int channel) {
  count = std::clamp(count, 0, kMaxSpectrumCount);
  // The output is zeroed first, so the caller gets silence whenever false is returned.
  std::fill(out, out + count, 0.0f);
  if (ring_ == nullptr || !playingShared_ || !spectrumEnabled_ || channel < 0 || channel > 1) return false;
  if (!Send(kSpectrum)) return false;
  for (int i = 0; i < count; ++i) {
    // The snapshot is interleaved little-endian 16-bit stereo: sample i of channel c starts at
    // byte (c + 2i) × 2, so i = 1023 on the right channel reads bytes 4094 and 4095, the
    // snapshot's last.
    size_t at = static_cast<size_t>(channel + 2 * i) * 2;
    auto sample = static_cast<int16_t>(snapshot_[at] | (snapshot_[at + 1] << 8));
    out[i] = sample / 32768.0f;
  }
  return true;
}

void CMusicStream::ProcessNotifications() {
  if (threading_ != Threading::kManual || ring_ == nullptr) return;
  for (;;) {
    int event = -1;
    {
      std::lock_guard lock(mutex_);
      // Only the ring's events 0..2 queue up here, since commands run at once in Send; one is
      // taken per pass, lowest first, so the lock is free while Handle runs.
      for (int e = kReachedStart; e <= kRingStopped; ++e) {
        if (pendingEvents_ & Bit(e)) {
          pendingEvents_ &= ~Bit(e);
          event = e;
          break;
        }
      }
    }
    if (event < 0) return;
    Handle(event);
  }
}

void CMusicStream::RunTimeoutTick() {
  if (threading_ == Threading::kManual && ring_ != nullptr) Tick();
}

// --- The worker's side ---

void CMusicStream::WorkerLoop() {
  ResetClock();
  for (;;) {
    int event = -1;
    {
      std::unique_lock lock(mutex_);
      // Ends on a new event or after kWakeMs; with nothing pending, that 100 ms wait is the tick
      // that advances fades.
      wake_.wait_for(lock, std::chrono::milliseconds(kWakeMs), [&] { return pendingEvents_ != 0; });
      if (pendingEvents_ != 0) {
        event = __builtin_ctz(pendingEvents_);  // the lowest event first
        pendingEvents_ &= ~Bit(event);
      }
    }
    if (event < 0) {
      Tick();
      continue;
    }
    // Quit returns without acknowledging; the destructor waits for it with join.
    if (event == kQuit) {
      ring_->Stop();
      return;
    }
    Handle(event);
  }
}

void CMusicStream::Acknowledge(int command) {
  // In manual mode Send has already returned after Handle, so nobody waits.
  if (threading_ == Threading::kManual) return;
  {
    std::lock_guard lock(mutex_);
    acks_ |= Bit(command);
  }
  acknowledged_.notify_all();
}

void CMusicStream::Handle(int command) {
  switch (command) {
    // Half events are neither acknowledged nor passed through the update below; HandleHalf
    // refreshes playingShared_ itself.
    case kReachedStart:
    case kReachedMiddle:
      HandleHalf(command);
      return;
    case kPlay:
      HandlePlay();
      break;
    case kStop:
      ring_->Stop();
      CloseFile();
      playing_ = false;
      fadingIn_ = false;
      break;
    case kPause:
      ring_->Stop();
      playing_ = false;
      break;
    case kResume:
      ring_->Play(true);
      playing_ = true;
      break;
    case kIsPlaying:
      playingAnswer_ = playing_;
      break;
    case kSetVolume:
      volume_ = volumeRequest_;
      // A volume change during a fade keeps the fade's formula, so the new level is scaled by the
      // fade's progress.
      ApplyVolume(fadingOut_ ? VolumeFormula::kFadeOut : fadingIn_ ? VolumeFormula::kFadeIn : VolumeFormula::kPlain);
      break;
    case kFadeOut:
      HandleFadeOut();
      break;
    case kSpectrum:
      HandleSpectrum();
      break;
    default:
      return;  // the ring's stop and unknown events need no answer
  }
  // playingShared_ is refreshed before the acknowledgement, so GetSpectrum sees the state left by
  // the last command.
  playingShared_ = playing_;
  Acknowledge(command);
}

void CMusicStream::HandleHalf(int event) {
  ++halfCount_;
  // Reaching offset 0 means half 1 has just played, so half 1 is refilled while half 0 plays;
  // reaching the middle refills half 0.
  int half = event == kReachedStart ? 1 : 0;
  // endReached_ was set when the previous fill gave no sound, so play is entering a half of pure
  // silence and the ring stops.
  if (endReached_) {
    ring_->Stop();
    playing_ = false;
  } else if (Fill(half) == 0) {
    endReached_ = true;
  }
  Tick();
  playingShared_ = playing_;
}

void CMusicStream::HandlePlay() {
  halfCount_ = 0;
  // A list that fails to load leaves everything as the preceding stop left it, and Start returns
  // false.
  listLoaded_ = playlist_.Load(listRequest_);
  if (!listLoaded_) return;
  const char* name = playlist_.Next();
  if (name == nullptr) {
    playlist_.Rewind();
    name = playlist_.Next();
  }
  producedSinceRewind_ = false;
  entriesWithoutSound_ = 0;
  // The pass count is set before the first fill: a list shorter than a second already comes to its
  // end there, and must not go round on the count of the music played before.
  playsLeft_ = playsRequested_;
  if (name != nullptr) OpenEntry(name);
  // An entry that cannot be opened gives way to the next one, as during playing.
  while (name != nullptr && file_ == nullptr) {
    name = NextEntry();
    if (name != nullptr) OpenEntry(name);
  }
  endReached_ = false;
  stagingLevel_ = 0;
  // Without a file the first half is silence rather than what the ring held before.
  if (Fill(0) == 0) endReached_ = true;
  ring_->SetPlayPosition(0);
  fadingIn_ = fadeInRequest_;
  fadeInElapsed_ = 0;
  fadeInLength_ = fadeInLengthRequest_;
  fadingOut_ = false;
  fadeOutElapsed_ = 0;
  if (nextVolumeSet_) {
    volume_ = nextVolume_;
    nextVolumeSet_ = false;
  }
  // With fadeInElapsed_ at 0 a fade-in starts at −10000, silence; without fade the plain volume
  // applies at once.
  ApplyVolume(fadingIn_ ? VolumeFormula::kFadeIn : VolumeFormula::kPlain);
  ring_->Play(true);
  ticks100_ = ticks25_ = 0;
  playing_ = true;
  // The fade's first tenth counts from the start of playing, not from the last tick.
  ResetClock();
}

void CMusicStream::HandleFadeOut() {
  // A fade-out during a fade-in starts from the level reached: fade-in length 20, elapsed 5 (25 %)
  // and fade-out length 30 give 15 × 30 / 20 = 22 elapsed, about 27 %.
  if (fadingIn_) {
    if (fadeInLength_ <= 0) {
      fadeOutElapsed_ = 0;
    } else {
      int64_t remaining = std::clamp<int64_t>(int64_t{fadeInLength_} - fadeInElapsed_, 0, fadeInLength_);
      fadeOutElapsed_ = static_cast<int>(remaining * fadeOutLengthRequest_ / fadeInLength_);
    }
  } else if (!fadingOut_) {
    fadeOutElapsed_ = 0;
  }
  fadingOut_ = true;
  fadeOutLength_ = fadeOutLengthRequest_;
  fadingIn_ = false;
}

void CMusicStream::HandleSpectrum() {
  Tick();
  size_t position = ring_->GetPlayPosition() % kRingBytes;
  size_t half = position / kHalfBytes;
  // The offset is rounded down to a whole stereo frame of 4 bytes and capped; the copy reads the
  // mirror, which Fill updates only while the spectrum is enabled.
  size_t offset = std::min((position % kHalfBytes) & ~size_t{3}, kMaxSnapshotOffset);
  std::memcpy(snapshot_.data(), mirror_.data() + half * kHalfBytes + offset, kSnapshotBytes);
}

void CMusicStream::ResetClock() {
  lastTime_ = clock_->NowMs();
  remainder100_ = 0;
  remainder25_ = 0;
}

void CMusicStream::Tick() {
  uint32_t now = clock_->NowMs();
  // Unsigned subtraction keeps the interval right across the 32-bit millisecond wrap: last
  // 0xFFFFFFF0 and now 0x10 give 32 ms.
  int64_t elapsed = static_cast<uint32_t>(now - lastTime_);
  lastTime_ = now;
  // Remainders carry leftover milliseconds: 250 ms give 2 tenths and keep 50, so the next 50 ms
  // make a third.
  int64_t ticks = (elapsed + remainder100_) / 100;
  remainder100_ = (elapsed + remainder100_) % 100;
  int64_t quarterTicks = (elapsed + remainder25_) / 25;
  remainder25_ = (elapsed + remainder25_) % 25;
  if (ticks == 0) return;
  ticks100_ += ticks;
  ticks25_ += quarterTicks;
  // The fade-in counts tenths up to its length and then ends, leaving the full volume applied.
  if (fadingIn_ && fadeInLength_ >= fadeInElapsed_) {
    fadeInElapsed_ = static_cast<int>(std::min<int64_t>(int64_t{fadeInElapsed_} + ticks, fadeInLength_));
    if (fadeInElapsed_ >= fadeInLength_) fadingIn_ = false;
    if (playing_) ApplyVolume(VolumeFormula::kFadeIn);
  } else if (fadingOut_) {
    fadeOutElapsed_ = static_cast<int>(std::min<int64_t>(int64_t{fadeOutElapsed_} + ticks, fadeOutLength_));
    if (fadeOutElapsed_ < fadeOutLength_) {
      ApplyVolume(VolumeFormula::kFadeOut);
    } else {
      // When the fade-out ends the ring stops and the file closes; if playing_ is already false
      // only the flags clear.
      if (playing_) {
        ring_->Stop();
        CloseFile();
      }
      playing_ = false;
      fadingOut_ = false;
      fadingIn_ = false;
    }
  }
  playingShared_ = playing_;
}

int CMusicStream::ComputeVolume(VolumeFormula formula) const {
  // The result runs from −10000 (volume 0) to 0 (volume 100): volume 80 plain gives 8000 − 10000 =
  // −2000.
  const int64_t volume = std::clamp(volume_, 0, 100);
  switch (formula) {
    case VolumeFormula::kPlain:
      break;
    case VolumeFormula::kFadeIn: {
      // A length of 0 counts as complete and gives full volume at once; volume 100, length 20,
      // elapsed 5 give 10000 × 5 / 20 − 10000 = −7500.
      int64_t length = fadeInLength_ == 0 ? 1 : fadeInLength_;
      int64_t elapsed = fadeInLength_ == 0 ? 1 : fadeInElapsed_;
      int64_t k = fadingIn_ && elapsed <= length ? elapsed : length;
      return static_cast<int>(std::clamp<int64_t>(volume * 100 * k / length - 10000, -10000, 0));
    }
    case VolumeFormula::kFadeOut: {
      // The fade-out scales by the part left: volume 100, length 30, elapsed 10 give 10000 × 20 /
      // 30 − 10000 = −3334.
      int64_t length = fadeOutLength_ == 0 ? 1 : fadeOutLength_;
      int64_t elapsed = fadeOutLength_ == 0 ? 1 : fadeOutElapsed_;
      return static_cast<int>(
          std::clamp<int64_t>(volume * 100 * (length - std::min(length, elapsed)) / length - 10000, -10000, 0));
    }
  }
  return static_cast<int>(std::clamp<int64_t>(volume * 100 - 10000, -10000, 0));
}

void CMusicStream::ApplyVolume(VolumeFormula formula) { ring_->SetVolume(ComputeVolume(formula)); }

void CMusicStream::OpenEntry(const char* name) {
  CloseFile();
  // Each opening counts as an entry without sound until Fill gets bytes from it.
  ++entriesWithoutSound_;
  currentName_ = name;
  file_ = OpenDataFile("wgq\\" + currentName_ + ".wgq", "rb");
  if (file_ == nullptr) {
    LogWarning("music %s cannot be opened", currentName_.c_str());
    return;
  }
  endReached_ = false;
  // A failed seek or decoder open leaves file_ open with a decoder that reads 0 bytes, so Fill
  // moves on to the next entry.
  if (std::fseek(file_, static_cast<long>(kFileHeaderBytes), SEEK_SET) != 0 || !decoder_.Open(file_)) return;
  if (decoder_.GetChannels() != 2 || decoder_.GetSampleRate() != kRate) {
    LogWarning("music %s is %d Hz with %d channels; it plays as 44100 Hz stereo", currentName_.c_str(),
               decoder_.GetSampleRate(), decoder_.GetChannels());
  }
}

void CMusicStream::CloseFile() {
  // The decoder is closed before the file because its source reads from that file.
  decoder_.Close();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

const char* CMusicStream::NextEntry() {
  // A repeated group whose files all fail would name entries for ever.
  if (entriesWithoutSound_ > kMaxEntriesWithoutSound) {
    LogWarning("music list gave %d entries in a row without sound; the music ends", entriesWithoutSound_);
    return nullptr;
  }
  const char* name = playlist_.Next();
  if (name != nullptr) return name;
  // With plays 2 the first end of the list leaves 1 and goes round, the second leaves 0 and ends;
  // 0 never counts down.
  bool again = playsLeft_ == 0 || --playsLeft_ > 0;
  // A pass over the whole list that played nothing ends the music instead of looping for ever.
  if (!again || !producedSinceRewind_) return nullptr;
  playlist_.Rewind();
  producedSinceRewind_ = false;
  return playlist_.Next();
}

size_t CMusicStream::Fill(int half) {
  // A decoder piece is at most 8,192 bytes and decoding stops once a half is staged, so staging_
  // (a ring plus two pieces) never overflows.
  while (file_ != nullptr) {
    size_t n = decoder_.Read();
    if (n >= 1) {
      std::memcpy(staging_.data() + stagingLevel_, decoder_.GetOutput(), n);
      stagingLevel_ += n;
      producedSinceRewind_ = true;
      entriesWithoutSound_ = 0;
      if (stagingLevel_ >= kHalfBytes) break;
      continue;
    }
    // Used up, or not a stream at all: the list's next entry that opens.
    CloseFile();
    while (file_ == nullptr) {
      const char* name = NextEntry();
      if (name == nullptr) break;
      OpenEntry(name);
    }
  }
  // The sound bytes in this half; 0 means silence only, which HandleHalf and HandlePlay take as
  // the end.
  size_t result = std::min(stagingLevel_, kHalfBytes);
  if (stagingLevel_ < kHalfBytes) std::memset(staging_.data() + stagingLevel_, 0, kHalfBytes - stagingLevel_);
  ring_->Write(static_cast<size_t>(half) * kHalfBytes, std::span<const uint8_t>(staging_.data(), kHalfBytes));
  if (spectrumEnabled_)
    std::memcpy(mirror_.data() + static_cast<size_t>(half) * kHalfBytes, staging_.data(), kHalfBytes);
  // Decoded bytes past the half move to the front for the next fill.
  if (stagingLevel_ > kHalfBytes) {
    std::memmove(staging_.data(), staging_.data() + kHalfBytes, stagingLevel_ - kHalfBytes);
    stagingLevel_ -= kHalfBytes;
  } else {
    stagingLevel_ = 0;
  }
  lastHalf_ = half;
  return result;
}

}  // namespace qvx
