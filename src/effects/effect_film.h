// Film frames and credits: a full-screen animation read frame by frame (79) and the staff roll
// (80).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 79: Film p2 shown frame by frame from the numbered pictures "dwq\\an\\an%d%d%d%d%d%d.dwq".
class CEffectFullAnime : public CatalogueEffect<79> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 80: The layer picture and its continuations "%s_%d" roll by with a per-row opacity.
class CEffectStaffRoll : public CatalogueEffect<80> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
