/*
 * Draws the game's pointer from a picture sheet, with columns for animation patterns and rows for
 * pointer kinds, on slot 0 of its floating layer. ReadSetup clamps the settings and sizes the
 * slot. Each Draw loads the named picture if it is needed, saves the screen under the pointer and,
 * in the special modes, draws a trail of after-images or falling sparkles before the pointer
 * itself. It then advances the animation counter, so each call is one frame.
 */
#include "ui/game_mouse.h"

#include <algorithm>

#include "base/random.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "platform/log.h"
#include "ui/pattern_animation.h"

namespace qvx {

CGameMouse::CGameMouse(FloatingLayerStore* store) : CFloatingLayer(store, 1, "the game mouse") {
  LoadSetup("gameMouse");
  ReadSetup(GetSetupList());
}

CGameMouse::CGameMouse(FloatingLayerStore* store, const CNameList* list) : CFloatingLayer(store, 1, "the game mouse") {
  if (list != nullptr) SetSetupList(*list);
  ReadSetup(list);
}

CGameMouse::~CGameMouse() = default;

void CGameMouse::ReadSetup(const CNameList* list) {
  auto read = [&](const char* key, int defaultValue) {
    int value = defaultValue;
    if (list != nullptr) list->GetSettingInt(&value, key);
    return value;
  };
  // Values below 1 are warned about and set to 1; values above kMaxTrail are cut to it without a
  // warning.
  int trail = read("zanzouNumber", 5);
  if (trail < 1 || trail > kMaxTrail) {
    if (trail < 1) LogWarning("game mouse: zanzouNumber %d cannot be used, 1 taken", trail);
    trail = std::clamp(trail, 1, kMaxTrail);
  }
  trail_ = trail;
  specialMode_ = read("specialMode", 0);
  if (specialMode_ < 0 || specialMode_ > 2) specialMode_ = 0;
  designsConfig_ = std::max(read("mouseNumberConfig", 1), 1);
  designsScript_ = std::max(read("mouseNumberScript", 1), 1);
  // Sizes and the hot spot stay where the pointer's arithmetic cannot overflow.
  sizeX_ = std::clamp(read("sizeX", 32), 0, kMaxPointerSize);
  sizeY_ = std::clamp(read("sizeY", 32), 0, kMaxPointerSize);
  hotX_ = std::clamp(read("hotPointX", 0), -kMaxPointerSize, kMaxPointerSize);
  hotY_ = std::clamp(read("hotPointY", 0), -kMaxPointerSize, kMaxPointerSize);
  percent_ = read("percent", 100);
  int anime = read("anime", 1);
  animeType_ = read("animeType", 1);
  if (animeType_ < 0 || animeType_ > 8) animeType_ = 1;
  // animePattern falls back to the "anime" setting, which in turn defaults to 1.
  animePattern_ = read("animePattern", anime);
  animeSpeed_ = read("animeSpeed", 1);
  if (animePattern_ < 1) {
    LogWarning("game mouse: animePattern %d cannot be used, 1 taken", animePattern_);
    animePattern_ = 1;
  }
  if (animeSpeed_ < 1) {
    LogWarning("game mouse: animeSpeed %d cannot be used, 1 taken", animeSpeed_);
    animeSpeed_ = 1;
  }
  if (list != nullptr) list->GetSettingString(&baseName_, "fileNameMouse");
  SetSize(sizeX_, sizeY_, 0);
  // The trail ring holds three places per after-image, so images are drawn three frames apart.
  // head_ of -1 marks the ring as unfilled.
  places_.assign(static_cast<size_t>(3 * trail_), {0, 0});
  head_ = -1;
  generations_.clear();
}

std::string CGameMouse::PictureName() const {
  // Design numbers are clamped to the declared counts and made 1-based. Example: script 1 and
  // config 2 with 2 and 3 designs give the key "filenameMouse2_3". With one design of each,
  // baseName_ is used.
  const int s = std::clamp(scriptNumber_, 0, designsScript_ - 1) + 1;
  const int c = std::clamp(configNumber_, 0, designsConfig_ - 1) + 1;
  std::string key;
  if (designsScript_ > 1 && designsConfig_ > 1) {
    key = "filenameMouse" + std::to_string(s) + "_" + std::to_string(c);
  } else if (designsScript_ > 1) {
    key = "filenameMouse" + std::to_string(s);
  } else if (designsConfig_ > 1) {
    key = "filenameMouse" + std::to_string(c);
  }
  std::string name = baseName_;
  if (!key.empty()) GetSetupList()->GetSettingString(&name, key);
  return name;
}

void CGameMouse::SetPicture(CPicture* picture) {
  picture_ = picture;
  external_ = picture != nullptr;
}

void CGameMouse::EnsurePicture() {
  if (external_) return;
  // The loaded numbers are stored before loading, so a failed load is logged once and not retried
  // on each frame.
  if (picture_ != nullptr && loadedConfig_ == configNumber_ && loadedScript_ == scriptNumber_) return;
  loadedConfig_ = configNumber_;
  loadedScript_ = scriptNumber_;
  owned_ = std::make_unique<CPicture>();
  picture_ = owned_.get();
  const std::string name = PictureName();
  if (owned_->LoadSystemPicture(name) == 0) {
    LogError("game mouse: the picture sys\\%s could not be loaded", name.c_str());
  }
}

void CGameMouse::DrawPointer(int left, int top, int row, int percent, int pattern) {
  if (picture_ == nullptr || picture_->IsEmpty()) return;
  const int64_t sx = int64_t{pattern} * sizeX_, sy = int64_t{row} * sizeY_;
  // A pattern or row whose source offset overflows int is skipped. A percent of 0 or less draws
  // nothing.
  if (sx > 0x7FFFFFFF || sy > 0x7FFFFFFF) return;
  if (percent >= 100) {
    picture_->Put(left, top, static_cast<int>(sx), static_cast<int>(sy), sizeX_, sizeY_, true);
  } else if (percent > 0) {
    picture_->TransPut(left, top, static_cast<int>(sx), static_cast<int>(sy), sizeX_, sizeY_, percent);
  }
}

void CGameMouse::Draw(int x, int y, int row, bool place) {
  EnsurePicture();
  // The clamp keeps x - hotX_ within int, because the hot spot is limited to ±0x7FFF.
  x = std::clamp(x, -0x100000, 0x100000);
  y = std::clamp(y, -0x100000, 0x100000);
  const int left = x - hotX_, top = y - hotY_;
  // A row the picture does not hold shows the first row.
  if (picture_ != nullptr && sizeY_ > 0) {
    const int rows = picture_->IsEmpty() ? 0 : picture_->GetHeight() / sizeY_;
    if (row < 0 || row >= rows) row = 0;
  } else {
    row = 0;
  }
  // The area under the pointer is saved before anything is drawn over it.
  if (place) Place(left, top, 0);
  AddDirtyRect(left, top, sizeX_, sizeY_);
  const PatternFrame frame = ComputePatternFrame(animeType_, animePattern_, animeSpeed_, counter_);
  lastLeft_ = left;
  lastTop_ = top;
  lastRow_ = row;
  lastPattern_ = frame.current;
  if (specialMode_ != 0) {
    // Trails and sparkles reach beyond the single saved slot, so the whole screen is redrawn.
    RequestFullRedraw();
    if (specialMode_ == 1) DrawTrail(row);
    if (specialMode_ == 2) DrawSparkles();
  }
  // The next pattern is laid over the current one at 100 - percent, so the two patterns blend.
  if (frame.percent >= 100) {
    DrawPointer(left, top, row, 100, frame.current);
  } else if (frame.percent <= 0) {
    DrawPointer(left, top, row, 100, frame.next);
  } else {
    DrawPointer(left, top, row, 100, frame.current);
    DrawPointer(left, top, row, 100 - frame.percent, frame.next);
  }
  counter_ = AdvancePatternCounter(animeType_, animePattern_, animeSpeed_, counter_);
}

void CGameMouse::DrawTrail(int row) {
  const int size = static_cast<int>(places_.size());
  if (size == 0) return;
  // The first call fills the whole ring with the current place, so the trail starts collapsed onto
  // the pointer.
  if (head_ < 0) {
    std::fill(places_.begin(), places_.end(), std::make_pair(lastLeft_, lastTop_));
    head_ = 0;
  } else {
    head_ = (head_ + 1) % size;
    places_[static_cast<size_t>(head_)] = {lastLeft_, lastTop_};
  }
  const int n = trail_;
  // The oldest first, so newer after-images lie over older ones.
  for (int i = n - 1; i >= 0; --i) {
    // Example with size 15, head 1 and i 2: (1-6)%15 is -5, and adding 15 gives 10, which wraps
    // the negative remainder.
    const int at = ((head_ - 3 * i) % size + size) % size;
    // Older images are fainter. Example with n 5: i 4 gives 22 percent and i 0 gives 70 percent.
    const int opacity = std::clamp((n - i) * 60 / n + 10, 1, 100);
    DrawPointer(places_[static_cast<size_t>(at)].first, places_[static_cast<size_t>(at)].second, row, opacity,
                lastPattern_);
  }
}

void CGameMouse::DrawSparkles() {
  std::array<Particle, kSparklesPerFrame> generation{};
  const int startX = lastLeft_ + hotX_, startY = lastTop_ + hotY_;
  for (Particle& p : generation) {
    const int r = Random(), r2 = Random();
    p = {startX, startY, r % 14 - 7, -(r2 % 16) - 4};
  }
  // Each generation is one frame older than the one before it, and only trail_ generations are
  // kept.
  generations_.insert(generations_.begin(), generation);
  const int n = trail_;
  if (static_cast<int>(generations_.size()) > n) generations_.resize(static_cast<size_t>(n));
  uint32_t* screen = GetScreenBuffer();
  const int width = GetScreenWidth(), height = GetScreenHeight();
  if (screen == nullptr) return;
  for (int i = 0; i < static_cast<int>(generations_.size()); ++i) {
    // The colour fades with age. Example with n 5: i 0 gives red 128, green 224 and blue 176,
    // packed as 0xRRGGBB.
    const uint32_t red = static_cast<uint32_t>((n - i) * 96 / n + 32);
    const uint32_t green = static_cast<uint32_t>((n - i) * 160 / n + 64);
    const uint32_t blue = static_cast<uint32_t>((n - i) * 128 / n + 48);
    const uint32_t colour = (red << 16) | (green << 8) | blue;
    for (int k = 0; k < kSparklesDrawn; ++k) {
      const Particle& p = generations_[static_cast<size_t>(i)][static_cast<size_t>(k)];
      const int64_t px = int64_t{p.x} + int64_t{i} * p.vx;
      // Age i moves a particle by its velocity i times and adds a downward pull of i*i*5/2; only
      // the first kSparklesDrawn particles are plotted.
      const int64_t py = int64_t{p.y} + int64_t{i} * p.vy + int64_t{i} * i * 5 / 2;
      if (px < 0 || py < 0 || px >= width || py >= height) continue;
      screen[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] = colour;
    }
  }
}

}  // namespace qvx
