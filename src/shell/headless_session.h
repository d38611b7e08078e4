// What an automated run does around the frames: scripted input fed before each frame, screenshots
// of the presented screen after chosen frames, and a small JSON of the game state at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/input_script.h"

namespace qvx {

class CGame;
struct Platform;

struct ShotRequest {
  int64_t frame = 0;
  std::string path;
};

// "N:PATH.png" -> request; false when malformed.
bool ParseShotRequest(const std::string& text, ShotRequest* out);

class HeadlessSession {
 public:
  HeadlessSession(Platform& platform, InputScript input, std::vector<ShotRequest> shots);

  void AttachGame(CGame* game) { game_ = game; }
  void BeforeFrame(int64_t frame);
  void AfterFrame(int64_t frame);
  // False when a screenshot could not be written.
  bool ok() const { return ok_; }

  // The game state tests read: {"mode": 1, "frames": 100, ...}.
  static std::string DescribeState(const CGame& game);
  static bool WriteState(const CGame& game, const std::string& path);

 private:
  Platform& platform_;
  InputScript input_;
  size_t nextAction_ = 0;
  std::vector<ShotRequest> shots_;
  CGame* game_ = nullptr;
  bool ok_ = true;
};

}  // namespace qvx
