#include "graphics/all_picture.h"

namespace qvx {
namespace {

PictureBlitters& Published() {
  static PictureBlitters blitters;
  return blitters;
}

}  // namespace

const PictureBlitters& GetPictureBlitters() { return Published(); }

CAllPicture::CAllPicture()
    : mask_(std::make_unique<CMaskBlt>()),
      colorKey_(std::make_unique<CBlt>()),
      opaque_(std::make_unique<CBltBeta>()),
      colorKey256_(std::make_unique<CBlt256>()),
      opaque256_(std::make_unique<CBlt256Beta>()) {
  PictureBlitters& p = Published();
  p.mask = mask_.get();
  p.colorKey = colorKey_.get();
  p.opaque = opaque_.get();
  p.colorKey256 = colorKey256_.get();
  p.opaque256 = opaque256_.get();
}

CAllPicture::~CAllPicture() { Published() = PictureBlitters{}; }

}  // namespace qvx
