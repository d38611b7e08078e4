// One effect layer: 256 int32 words (1024 bytes) that hold what the layer shows, where, and the
// state of the effect it runs. The words are saved with the game exactly as they stand, so every
// value read back from a save is checked again where it is used.
#pragma once

#include <array>
#include <cstdint>

namespace qvx {

inline constexpr int kEffectLayerCount = 16;
inline constexpr int kEffectLayerWords = 256;
inline constexpr int kEffectLayerBytes = kEffectLayerWords * 4;
inline constexpr int kEffectTableSize = 256;
inline constexpr int kLayerNameBytes = 256;
// The longest picture name a name cell keeps (then two zero bytes).
inline constexpr int kLayerNameMaxChars = 254;

namespace layer_word {
constexpr int kActive = 0;
constexpr int kPicture = 1;     // -1 none, else the index it was set with
constexpr int kEffectId = 2;    // -1 none, 0 idle
constexpr int kRectType4 = 3;   // source origin and size in the layer picture
constexpr int kRectType5 = 7;   // current destination, the one drawn
constexpr int kRectType0 = 11;  // second current rectangle, used by effects
constexpr int kRectType2 = 15;  // destination at the start of the move
constexpr int kRectType1 = 19;  // end value for rectangle type 0
constexpr int kRectType3 = 23;  // destination at the end of the move
constexpr int kCounter = 27;
constexpr int kTotal = 28;
constexpr int kFirstParameter = 29;  // p1; pN is word 28 + N
constexpr int kLastEffectWord = 252;
constexpr int kOpaque = 253;
}  // namespace layer_word

// Rectangle types as scripts and effects number them.
namespace layer_rect {
constexpr int kSecond = 0;
constexpr int kSecondEnd = 1;
constexpr int kMoveStart = 2;
constexpr int kMoveEnd = 3;
constexpr int kSource = 4;
constexpr int kDestination = 5;
constexpr int kTypeCount = 6;
}  // namespace layer_rect

// The most parameters a script can give (words 29 .. 252 hold them and the effects' working state).
inline constexpr int kMaxEffectParameters = layer_word::kLastEffectWord - layer_word::kFirstParameter + 1;

struct LayerRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  bool operator==(const LayerRect&) const = default;
};

// First word of rectangle `type` (0..5); -1 for other types.
constexpr int RectWord(int type) {
  constexpr int kWords[layer_rect::kTypeCount] = {layer_word::kRectType0, layer_word::kRectType1,
                                                  layer_word::kRectType2, layer_word::kRectType3,
                                                  layer_word::kRectType4, layer_word::kRectType5};
  return type >= 0 && type < layer_rect::kTypeCount ? kWords[type] : -1;
}

// Layers 0, 1, 2, 3 and 14 draw without transparency.
constexpr bool IsOpaqueLayer(int index) { return (index >= 0 && index <= 3) || index == 14; }

struct EffectLayer {
  std::array<int32_t, kEffectLayerWords> words{};

  int32_t& operator[](int word) { return words[static_cast<size_t>(word)]; }
  int32_t operator[](int word) const { return words[static_cast<size_t>(word)]; }

  bool Active() const { return words[layer_word::kActive] != 0; }
  bool HasPicture() const { return words[layer_word::kPicture] != -1; }
  int32_t EffectId() const { return words[layer_word::kEffectId]; }
  int32_t Counter() const { return words[layer_word::kCounter]; }
  int32_t Total() const { return words[layer_word::kTotal]; }
  // Script parameter pN (n = 1 .. kMaxEffectParameters); 0 outside.
  int32_t Param(int n) const {
    return n >= 1 && n <= kMaxEffectParameters ? words[static_cast<size_t>(layer_word::kFirstParameter + n - 1)] : 0;
  }
  void SetParam(int n, int32_t value) {
    if (n >= 1 && n <= kMaxEffectParameters) words[static_cast<size_t>(layer_word::kFirstParameter + n - 1)] = value;
  }
  LayerRect Rect(int type) const {
    int w = RectWord(type);
    if (w < 0) return {};
    return {words[static_cast<size_t>(w)], words[static_cast<size_t>(w + 1)], words[static_cast<size_t>(w + 2)],
            words[static_cast<size_t>(w + 3)]};
  }
  void SetRect(int type, const LayerRect& r) {
    int w = RectWord(type);
    if (w < 0) return;
    words[static_cast<size_t>(w)] = r.x;
    words[static_cast<size_t>(w + 1)] = r.y;
    words[static_cast<size_t>(w + 2)] = r.w;
    words[static_cast<size_t>(w + 3)] = r.h;
  }
};

static_assert(sizeof(EffectLayer) == kEffectLayerBytes);

}  // namespace qvx
