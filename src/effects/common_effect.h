// CCommonEffect, the base of every effect class. The effect system holds one instance per effect id
// and calls these operations on the layers that run the effect. Every effect starts, finishes and
// answers whether the system draws its layer picture by its catalogue row (effect_catalogue.h);
// a class overrides only what its own drawing or private state needs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "effects/effect_catalogue.h"
#include "effects/effect_layer.h"

namespace qvx {

class CPicture;
class EffectSystem;

// Where a layer picture lands: destination, source and size after clipping to the screen and to the
// picture (the picture's clipping works in 64 bits, so any rectangle a script or a save holds is safe).
struct LayerDrawArea {
  int dstX = 0, dstY = 0, srcX = 0, srcY = 0, w = 0, h = 0;
};

class CCommonEffect {
 public:
  CCommonEffect(EffectSystem* system, int id);
  virtual ~CCommonEffect();
  CCommonEffect(const CCommonEffect&) = delete;
  CCommonEffect& operator=(const CCommonEffect&) = delete;

  // Takes the parameters by the row and starts the effect on the layer; 1 when it started, 0 (and
  // the layer untouched) when fewer than the row's required parameters were given.
  virtual int Start(EffectLayer& layer, int count, const int32_t* params, int index);
  // The layer's counter reached its total: the row's finish kind. Non-zero asks for a full redraw.
  virtual int Finish(EffectLayer& layer, int index);
  virtual void Update(EffectLayer& layer, int index);
  // Once, after every effect exists (called with 0, -1).
  virtual void Initialise(int first, int second);
  // Every frame before the destination is interpolated.
  virtual void BeforeMove(EffectLayer& layer, int index);
  // After the layer picture was drawn (or not, see DrawsPicture).
  virtual void Draw(EffectLayer& layer, int index);
  // 0 keeps the system from drawing the layer picture itself (the row's picture column).
  virtual int DrawsPicture(EffectLayer& layer, int index);
  virtual int Query(int first, int second);
  virtual void AfterRestore(EffectLayer& layer, int index);
  virtual int QueryState();
  virtual int QueryBusy();

  const EffectCatalogueRow& Row() const { return *row_; }
  int Id() const { return id_; }

 protected:
  // The row's start rules over the script's parameters; false when fewer than required are given.
  bool TakeParameters(int count, const int32_t* params, EffectParameters* p) const;
  // The start convention: parameters (and state words) stored from word 29, total = p1 or the row's
  // forced total, counter 0, active 1, the effect id.
  void StoreStart(EffectLayer& layer, const EffectParameters& p) const;
  // The "return to idle" finish: effect id 0, and a layer without a picture goes inactive.
  static int ReturnToIdle(EffectLayer& layer, int index);
  // EffectProgress at the layer's counter and total.
  static int Progress(const EffectLayer& layer, int from, int to, int period, int mode);
  ScreenSize Screen() const;
  // The layer's picture placed at its current destination from its source origin with the
  // destination size; false when there is no picture or nothing is left after clipping.
  bool LayerArea(const EffectLayer& layer, int index, CPicture** picture, LayerDrawArea* area) const;
  // The layer picture drawn as the system draws it plainly; false when nothing was drawn.
  bool DrawLayerPicture(const EffectLayer& layer, int index) const;

  EffectSystem* system_;
  int32_t valueA_ = 0;
  int32_t valueB_ = 0;

 private:
  int id_;
  const EffectCatalogueRow* row_;
};

// An effect class with its id: `class CEffectFlower : public CatalogueEffect<12>`.
template <int TableId>
class CatalogueEffect : public CCommonEffect {
 public:
  static constexpr int kId = TableId;
  explicit CatalogueEffect(EffectSystem* system) : CCommonEffect(system, TableId) {}
};

// Clips (dst, src, size) to the screen and to the picture; false when nothing is left.
bool ClipLayerArea(const CPicture& picture, int dstX, int dstY, int srcX, int srcY, int w, int h, LayerDrawArea* area);
// Layer picture `picture` of layer `index` drawn plainly: Put at the destination from the source
// origin with the destination size, with transparency unless the layer is opaque; the area drawn is
// marked changed unless the whole screen is redrawn. False when nothing was drawn.
bool PutLayerPicture(CPicture& picture, const EffectLayer& layer, int index);

using EffectFactory = std::unique_ptr<CCommonEffect> (*)(EffectSystem*);

template <typename T>
std::unique_ptr<CCommonEffect> MakeEffect(EffectSystem* system) {
  return std::make_unique<T>(system);
}

}  // namespace qvx
