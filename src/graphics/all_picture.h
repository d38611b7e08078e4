// CAllPicture: creates the blitter instances the drawing entry points of CPicture use and publishes
// each as a process-wide singleton; destroying it withdraws them. Made by InitGraphics, destroyed
// by ShutdownGraphics. A drawing entry point whose blitter is not published draws nothing.
#pragma once

#include <memory>

#include "graphics/additive_blitters.h"
#include "graphics/basic_blitters.h"
#include "graphics/colour_blitters.h"
#include "graphics/cross_fade_blitters.h"
#include "graphics/stretch_blitter.h"
#include "graphics/translucent_blitters.h"

namespace qvx {

// The published blitters (null before InitGraphics and after ShutdownGraphics).
struct PictureBlitters {
  const CGreyBlt* grey = nullptr;
  const CTransLucentBlt* trans = nullptr;
  const CTransLucentBlt0* trans0 = nullptr;
  const CTransLucentBlt2* transKey = nullptr;
  const CTransLucentBlt3* transMask = nullptr;
  const CMaskBlt* mask = nullptr;
  const CBlt* colorKey = nullptr;
  const CBltBeta* opaque = nullptr;
  const CBlt256* colorKey256 = nullptr;
  const CBlt256Beta* opaque256 = nullptr;
  const CShapeBlt* shape = nullptr;
  const CAddBlt* add = nullptr;
  const CStretchBlt* stretch = nullptr;
  const CColorAddBlt* colorAdd = nullptr;
  const CChangeTransLucentBlt* changeTrans = nullptr;
  const COverrapBlt* overlap = nullptr;
  const CYUVChangeBlt* yuvChange = nullptr;
};

const PictureBlitters& GetPictureBlitters();

class CAllPicture {
 public:
  // Creates the blitters in a fixed order and publishes them.
  CAllPicture();
  ~CAllPicture();
  CAllPicture(const CAllPicture&) = delete;
  CAllPicture& operator=(const CAllPicture&) = delete;

 private:
  std::unique_ptr<CGreyBlt> grey_;
  std::unique_ptr<CTransLucentBlt> trans_;
  std::unique_ptr<CTransLucentBlt0> trans0_;
  std::unique_ptr<CTransLucentBlt2> transKey_;
  std::unique_ptr<CTransLucentBlt3> transMask_;
  std::unique_ptr<CMaskBlt> mask_;
  std::unique_ptr<CBlt> colorKey_;
  std::unique_ptr<CBltBeta> opaque_;
  std::unique_ptr<CBlt256> colorKey256_;
  std::unique_ptr<CBlt256Beta> opaque256_;
  std::unique_ptr<CShapeBlt> shape_;
  std::unique_ptr<CAddBlt> add_;
  std::unique_ptr<CStretchBlt> stretch_;
  std::unique_ptr<CColorAddBlt> colorAdd_;
  std::unique_ptr<CChangeTransLucentBlt> changeTrans_;
  std::unique_ptr<COverrapBlt> overlap_;
  std::unique_ptr<CYUVChangeBlt> yuvChange_;
};

}  // namespace qvx
