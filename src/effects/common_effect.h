// CCommonEffect, the base of every effect class. The effect system holds one instance per effect id
// and calls these operations on the layers that run the effect.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "effects/effect_layer.h"

namespace qvx {

class CPicture;
class EffectSystem;

// The parameters a start operation takes: p[1..max] from the script, the missing ones filled with
// defaults (a default may name another parameter, which then already holds its own value).
class EffectParameters {
 public:
  EffectParameters(int count, const int32_t* values, int max);
  int32_t& operator[](int n) { return p_[static_cast<size_t>(n)]; }
  int32_t operator[](int n) const { return p_[static_cast<size_t>(n)]; }
  // The script gave parameter n.
  bool Given(int n) const { return n >= 1 && n <= given_; }
  void Default(int n, int32_t value) {
    if (!Given(n)) p_[static_cast<size_t>(n)] = value;
  }
  int Max() const { return max_; }

 private:
  std::array<int32_t, kMaxEffectParameters + 1> p_{};
  int given_ = 0;
  int max_ = 0;
};

// Where a layer picture lands: destination, source and size after clipping to the screen and to the
// picture (the picture's clipping works in 64 bits, so any rectangle a script or a save holds is safe).
struct LayerDrawArea {
  int dstX = 0, dstY = 0, srcX = 0, srcY = 0, w = 0, h = 0;
};

class CCommonEffect {
 public:
  explicit CCommonEffect(EffectSystem* system) : system_(system) {}
  virtual ~CCommonEffect();
  CCommonEffect(const CCommonEffect&) = delete;
  CCommonEffect& operator=(const CCommonEffect&) = delete;

  // Takes the parameters and starts the effect on the layer; 1 when it started.
  virtual int Start(EffectLayer& layer, int count, const int32_t* params, int index);
  // The layer's counter reached its total; non-zero asks for a full redraw.
  virtual int Finish(EffectLayer& layer, int index);
  virtual void Update(EffectLayer& layer, int index);
  // Once, after every effect exists (called with 0, -1).
  virtual void Initialise(int first, int second);
  // Every frame before the destination is interpolated.
  virtual void BeforeMove(EffectLayer& layer, int index);
  // After the layer picture was drawn (or not, see DrawsPicture).
  virtual void Draw(EffectLayer& layer, int index);
  // 0 keeps the system from drawing the layer picture itself.
  virtual int DrawsPicture(EffectLayer& layer, int index);
  virtual int Query(int first, int second);
  virtual void AfterRestore(EffectLayer& layer, int index);
  virtual int QueryState();
  virtual int QueryBusy();

 protected:
  // The start convention: parameters stored from word 29, total = p1, counter 0, active 1, the id.
  static void StoreStart(EffectLayer& layer, const EffectParameters& p, int id);
  // The "return to idle" finish: effect id 0, and a layer without a picture goes inactive.
  static int ReturnToIdle(EffectLayer& layer, int index);
  // EffectProgress at the layer's counter and total.
  static int Progress(const EffectLayer& layer, int from, int to, int period, int mode);
  // The layer's picture placed at its current destination from its source origin with the
  // destination size; false when there is no picture or nothing is left after clipping.
  bool LayerArea(const EffectLayer& layer, int index, CPicture** picture, LayerDrawArea* area) const;

  EffectSystem* system_;
  int32_t valueA_ = 0;
  int32_t valueB_ = 0;
};

// Clips (dst, src, size) to the screen and to the picture; false when nothing is left.
bool ClipLayerArea(const CPicture& picture, int dstX, int dstY, int srcX, int srcY, int w, int h, LayerDrawArea* area);

using EffectFactory = std::unique_ptr<CCommonEffect> (*)(EffectSystem*);

template <typename T>
std::unique_ptr<CCommonEffect> MakeEffect(EffectSystem* system) {
  return std::make_unique<T>(system);
}

}  // namespace qvx
