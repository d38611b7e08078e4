// Effects that draw nothing of their own: the idle effect every layer runs (0), the effect that is
// never started (1) and the hidden buffer layer (66). Each is its catalogue row and nothing more.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 0: the layer picture is drawn plainly; p1 (no default) is the frame count.
class CEffectNop : public CatalogueEffect<0> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 1: setting it answers 1 without starting anything; it draws nothing.
class CEffectMae : public CatalogueEffect<1> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 66: the layer picture is kept but hidden; the redraw check ignores it.
class CEffectBuffer : public CatalogueEffect<66> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
