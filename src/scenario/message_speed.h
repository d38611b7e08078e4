// The reader's message speed as characters per frame: each frame's milliseconds times the speed's
// characters per second, with the part of a character not yet due carried to the next frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvx {

constexpr int kMessageSpeedCount = 5;

class CharacterBudget {
 public:
  // Characters per second for speed settings 0..4.
  static constexpr std::array<int, kMessageSpeedCount> kDefaultSpeeds = {20, 40, 60, 120, 10000};

  CharacterBudget() = default;
  explicit CharacterBudget(const std::array<int, kMessageSpeedCount>& speeds);

  // A speed setting outside 0..4 reads as the nearest one.
  static int ClampSpeedIndex(int index);
  int GetSpeed(int index) const { return speeds_[static_cast<size_t>(ClampSpeedIndex(index))]; }

  // Cells due in a frame of `frameMs` milliseconds at speed setting `speedIndex`. The product is
  // taken in 64 bits (a long stall cannot overflow it); the milliseconds left below a whole cell
  // (0..999) are carried to the next frame. Negative times count as 0; the result is capped at the
  // int range.
  int Advance(int64_t frameMs, int speedIndex);
  int GetRemainder() const { return static_cast<int>(remainder_); }
  void ResetRemainder() { remainder_ = 0; }

 private:
  std::array<int, kMessageSpeedCount> speeds_ = kDefaultSpeeds;
  int64_t remainder_ = 0;
};

}  // namespace qvx
