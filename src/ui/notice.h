// CNotice: small tags ("saved", "new picture unlocked" ...) that slide in, stay, and slide out on a
// floating layer (setup list "notice"). Requests wait in a short queue; each kind has its own
// positions, phase lengths, opacities and sounds, and its tag on the notice pictures.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/floating_layer.h"

namespace qvx {

class CPicture;

class CNotice : public CFloatingLayer {
 public:
  enum Phase { kStart = 0, kWait = 1, kEnd = 2 };

  struct Kind {
    int startX = 0, startY = 0, waitX = 0, waitY = 0, endX = 0, endY = 0;
    int startTime = 30, waitTime = 30, endTime = 30;  // frames, at least 1
    int startPercent = 100, waitPercent = 100, endPercent = 100;
    int startSound = 0, waitSound = 0, endSound = 0;
  };

  // Reads "init\notice.xtx" (a missing list keeps the defaults).
  explicit CNotice(FloatingLayerStore* store);
  CNotice(FloatingLayerStore* store, const CNameList* list);
  ~CNotice() override;

  // Queues kind (0-based); kinds outside 0..count-1 are ignored. On an empty queue it starts at
  // once; on a full queue the oldest is dropped and the next one starts.
  void Push(int kind);
  void Clear();
  // One frame: moves the running notice on and draws it (with `place`, saving the screen under it
  // first). Returns the system sound to play (from 1), or 0 for none.
  int Calc(bool place);

  int GetKindCount() const { return static_cast<int>(kinds_.size()); }
  const Kind& GetKind(int k) const { return kinds_[static_cast<size_t>(k)]; }
  int GetQueueLength() const { return static_cast<int>(queue_.size()); }
  int GetBufferMax() const { return bufferMax_; }
  // The running kind (-1 when hidden), its phase and frame.
  int GetRunningKind() const { return queue_.empty() ? -1 : queue_.front(); }
  int GetPhase() const { return phase_; }
  int GetPhaseFrame() const { return frame_; }
  // Where and how opaque the running notice was last drawn.
  int GetLastX() const { return lastX_; }
  int GetLastY() const { return lastY_; }
  int GetLastPercent() const { return lastPercent_; }
  // Page, column and row of kind k's tag.
  void TagPlace(int kind, int* page, int* column, int* row) const;
  // Uses these pictures instead of the named pages (owned by the caller; tests).
  void SetPages(std::vector<CPicture*> pages);

 private:
  void ReadSetup(const CNameList* list);
  void StartRunning();
  CPicture* Page(int page);
  void DrawTag(int kind, int x, int y, int percent);

  std::vector<Kind> kinds_;
  std::string fileName_ = "ta_notice";
  int sizeX_ = 160, sizeY_ = 80;
  int blockX_ = 1, blockY_ = 1;
  int bufferMax_ = 1;
  std::deque<int> queue_;
  int phase_ = kStart;
  int frame_ = 0;
  bool fresh_ = false;
  int lastX_ = 0, lastY_ = 0, lastPercent_ = 0;
  std::vector<std::unique_ptr<CPicture>> ownedPages_;
  std::vector<CPicture*> pages_;
  bool externalPages_ = false;
};

}  // namespace qvx
