/*
 * Shows a queue of notice tags, one at a time, on slot 0 of a floating layer. Each kind slides in,
 * waits and slides out, with its position and opacity interpolated across three phases. Push
 * queues a kind, and each Calc call advances one frame, draws the tag and returns the sound of the
 * phase that just began. Tag pictures are laid out in grids of blockX_ x blockY_ per page and
 * loaded lazily.
 */
#include "ui/notice.h"

#include <algorithm>

#include "graphics/picture.h"
#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {
namespace {

constexpr int kMaxKinds = 256;

// Example: from 0 to 100 at frame 15 of 30 gives 50. Phase lengths are forced to at least 1, so
// length is never 0.
int Lerp(int from, int to, int frame, int length) {
  return static_cast<int>(int64_t{from} + (int64_t{to} - from) * frame / length);
}

}  // namespace

CNotice::CNotice(FloatingLayerStore* store) : CFloatingLayer(store, 1, "the notice") {
  LoadSetup("notice");
  ReadSetup(GetSetupList());
}

CNotice::CNotice(FloatingLayerStore* store, const CNameList* list) : CFloatingLayer(store, 1, "the notice") {
  ReadSetup(list);
}

CNotice::~CNotice() = default;

void CNotice::ReadSetup(const CNameList* list) {
  auto read = [&](const std::string& key, int defaultValue) {
    int value = defaultValue;
    if (list != nullptr) list->GetSettingInt(&value, key);
    return value;
  };
  int count = read("noticeNumber", 1);
  if (count < 1 || count > kMaxKinds) {
    LogWarning("notice: noticeNumber %d cannot be used, %d taken", count, std::clamp(count, 1, kMaxKinds));
    count = std::clamp(count, 1, kMaxKinds);
  }
  kinds_.assign(static_cast<size_t>(count), Kind{});
  for (int k = 0; k < count; ++k) {
    Kind kind;
    const std::string n = std::to_string(k + 1);
    // Later kinds take every unset value from the kind before them. The first kind chains its
    // defaults, so the wait place defaults to the start place and the end place to the wait place.
    if (k > 0) {
      kind = kinds_[static_cast<size_t>(k - 1)];
      kind.startX = read("startX" + n, kind.startX);
      kind.startY = read("startY" + n, kind.startY);
      kind.waitX = read("waitX" + n, kind.waitX);
      kind.waitY = read("waitY" + n, kind.waitY);
      kind.endX = read("endX" + n, kind.endX);
      kind.endY = read("endY" + n, kind.endY);
      kind.startTime = read("startTime" + n, kind.startTime);
      kind.waitTime = read("waitTime" + n, kind.waitTime);
      kind.endTime = read("endTime" + n, kind.endTime);
      kind.startPercent = read("startPercent" + n, kind.startPercent);
      kind.waitPercent = read("waitPercent" + n, kind.waitPercent);
      kind.endPercent = read("endPercent" + n, kind.endPercent);
    } else {
      kind.startX = read("startX" + n, 0);
      kind.startY = read("startY" + n, 0);
      kind.waitX = read("waitX" + n, kind.startX);
      kind.waitY = read("waitY" + n, kind.startY);
      kind.endX = read("endX" + n, kind.waitX);
      kind.endY = read("endY" + n, kind.waitY);
      kind.startTime = read("startTime" + n, 30);
      kind.waitTime = read("waitTime" + n, kind.startTime);
      kind.endTime = read("endTime" + n, kind.waitTime);
      kind.startPercent = read("startPercent" + n, 100);
      kind.waitPercent = read("waitPercent" + n, kind.startPercent);
      kind.endPercent = read("endPercent" + n, kind.waitPercent);
    }
    kind.startSound = read("startSound" + n, kind.startSound);
    kind.waitSound = read("waitSound" + n, kind.waitSound);
    kind.endSound = read("EndSound" + n, kind.endSound);
    // Phases shorter than one frame are set to 1, which also keeps Lerp from dividing by zero.
    for (int* time : {&kind.startTime, &kind.waitTime, &kind.endTime}) {
      if (*time < 1) {
        LogWarning("notice %d: a phase of %d frames cannot be used, 1 taken", k + 1, *time);
        *time = 1;
      }
    }
    kinds_[static_cast<size_t>(k)] = kind;
  }
  if (list != nullptr) list->GetSettingString(&fileName_, "filenameNoticeTag");
  sizeX_ = std::max(read("sizeX", 160), 0);
  sizeY_ = std::max(read("sizeY", 80), 0);
  blockX_ = read("blockX", 1);
  blockY_ = read("blockY", 1);
  if (blockX_ < 1 || blockY_ < 1) {
    LogWarning("notice: %d x %d tags per picture cannot be used, 1 taken for each bad count", blockX_, blockY_);
    blockX_ = std::max(blockX_, 1);
    blockY_ = std::max(blockY_, 1);
  }
  bufferMax_ = std::max(read("bufferMax", 1), 1);
  SetSize(sizeX_, sizeY_, 0);
}

void CNotice::TagPlace(int kind, int* page, int* column, int* row) const {
  // Example with blockX 3 and blockY 2: kind 7 gives page 1, column 1 and row 0.
  const int64_t perPage = int64_t{blockX_} * blockY_;
  *page = static_cast<int>(kind / perPage);
  *column = kind % blockX_;
  *row = (kind / blockX_) % blockY_;
}

void CNotice::SetPages(std::vector<CPicture*> pages) {
  pages_ = std::move(pages);
  externalPages_ = true;
}

CPicture* CNotice::Page(int page) {
  if (page < 0) return nullptr;
  if (externalPages_) return page < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(page)] : nullptr;
  // Page n after the first loads fileName_ followed by n+1. A failed load keeps the empty picture,
  // which DrawTag skips and which is not retried.
  if (page >= static_cast<int>(ownedPages_.size())) ownedPages_.resize(static_cast<size_t>(page) + 1);
  std::unique_ptr<CPicture>& picture = ownedPages_[static_cast<size_t>(page)];
  if (!picture) {
    picture = std::make_unique<CPicture>();
    const std::string name = page == 0 ? fileName_ : fileName_ + std::to_string(page + 1);
    if (picture->LoadSystemPicture(name) == 0) {
      LogError("notice: the picture sys\\%s could not be loaded", name.c_str());
    }
  }
  return picture.get();
}

void CNotice::Push(int kind) {
  if (kind < 0 || kind >= GetKindCount()) return;
  if (queue_.empty()) {
    queue_.push_back(kind);
    StartRunning();
    return;
  }
  // When the buffer is full, the tag being shown is dropped and the next in line starts from its
  // first frame.
  if (static_cast<int>(queue_.size()) >= bufferMax_) {
    queue_.pop_front();
    queue_.push_back(kind);
    StartRunning();
    return;
  }
  queue_.push_back(kind);
}

void CNotice::Clear() {
  queue_.clear();
  phase_ = kStart;
  frame_ = 0;
  fresh_ = false;
}

void CNotice::StartRunning() {
  phase_ = kStart;
  frame_ = 0;
  fresh_ = true;
}

int CNotice::Calc(bool place) {
  if (queue_.empty()) return 0;
  int sound = 0;
  // The first frame after a start plays the start sound without advancing, so frame 0 is drawn.
  if (fresh_) {
    fresh_ = false;
    sound = kinds_[static_cast<size_t>(queue_.front())].startSound;
  } else {
    ++frame_;
    const Kind& kind = kinds_[static_cast<size_t>(queue_.front())];
    const int length = phase_ == kStart ? kind.startTime : phase_ == kWait ? kind.waitTime : kind.endTime;
    // Example with startTime 30: start frames 0 to 29 are drawn, then the next call begins the
    // wait phase at frame 0.
    if (frame_ >= length) {
      frame_ = 0;
      if (phase_ == kStart) {
        phase_ = kWait;
        sound = kind.waitSound;
      } else if (phase_ == kWait) {
        phase_ = kEnd;
        sound = kind.endSound;
      } else {
        queue_.pop_front();
        if (queue_.empty()) return 0;
        StartRunning();
        // The next tag's start sound is returned on this same call, so fresh_ is cleared to avoid
        // playing it twice.
        fresh_ = false;
        sound = kinds_[static_cast<size_t>(queue_.front())].startSound;
      }
    }
  }
  const int k = queue_.front();
  const Kind& kind = kinds_[static_cast<size_t>(k)];
  int x = 0, y = 0, percent = 0;
  switch (phase_) {
    case kStart:
      x = Lerp(kind.startX, kind.waitX, frame_, kind.startTime);
      y = Lerp(kind.startY, kind.waitY, frame_, kind.startTime);
      percent = Lerp(kind.startPercent, kind.waitPercent, frame_, kind.startTime);
      break;
    case kWait:
      x = kind.waitX;
      y = kind.waitY;
      percent = kind.waitPercent;
      break;
    default:
      x = Lerp(kind.waitX, kind.endX, frame_, kind.endTime);
      y = Lerp(kind.waitY, kind.endY, frame_, kind.endTime);
      percent = Lerp(kind.waitPercent, kind.endPercent, frame_, kind.endTime);
      break;
  }
  lastX_ = x;
  lastY_ = y;
  lastPercent_ = percent;
  if (place) Place(x, y, 0);
  DrawTag(k, x, y, percent);
  return sound;
}

void CNotice::DrawTag(int kind, int x, int y, int percent) {
  // The area is marked changed even when nothing is drawn, so the restored screen under it is
  // shown.
  AddDirtyRect(x, y, sizeX_, sizeY_);
  if (percent <= 0) return;
  int page = 0, column = 0, row = 0;
  TagPlace(kind, &page, &column, &row);
  CPicture* picture = Page(page);
  if (picture == nullptr || picture->IsEmpty()) return;
  const int64_t sx = int64_t{column} * sizeX_, sy = int64_t{row} * sizeY_;
  if (sx > 0x7FFFFFFF || sy > 0x7FFFFFFF) return;
  // Full opacity copies the tag opaque; lower opacity blends the whole tag.
  if (percent >= 100) {
    picture->Put(x, y, static_cast<int>(sx), static_cast<int>(sy), sizeX_, sizeY_, false);
  } else {
    picture->TransPutAll(x, y, static_cast<int>(sx), static_cast<int>(sy), sizeX_, sizeY_, percent);
  }
}

}  // namespace qvx
