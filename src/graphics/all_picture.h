// CAllPicture: creates the blitter instances the drawing entry points of CPicture use and publishes
// each as a process-wide singleton; destroying it withdraws them. Made by InitGraphics, destroyed
// by ShutdownGraphics. A drawing entry point whose blitter is not published draws nothing.
#pragma once

#include <memory>

#include "graphics/basic_blitters.h"

namespace qvx {

// The published blitters (null before InitGraphics and after ShutdownGraphics). The rest of the
// family (translucent, additive, colour offset, grey, luminance, stretch, cross-fade, shape) joins
// this table with its own classes.
struct PictureBlitters {
  const CMaskBlt* mask = nullptr;
  const CBlt* colorKey = nullptr;
  const CBltBeta* opaque = nullptr;
  const CBlt256* colorKey256 = nullptr;
  const CBlt256Beta* opaque256 = nullptr;
};

const PictureBlitters& GetPictureBlitters();

class CAllPicture {
 public:
  CAllPicture();
  ~CAllPicture();
  CAllPicture(const CAllPicture&) = delete;
  CAllPicture& operator=(const CAllPicture&) = delete;

 private:
  std::unique_ptr<CMaskBlt> mask_;
  std::unique_ptr<CBlt> colorKey_;
  std::unique_ptr<CBltBeta> opaque_;
  std::unique_ptr<CBlt256> colorKey256_;
  std::unique_ptr<CBlt256Beta> opaque256_;
};

}  // namespace qvx
