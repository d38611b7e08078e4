/*
 * Builds every picture blitter once, each owned by a unique_ptr member of CAllPicture, and copies
 * their raw pointers into a function-local static PictureBlitters that GetPictureBlitters returns
 * by reference. The destructor resets that table to all nulls before the members are destroyed, so
 * a reader finds either live blitters or nulls.
 */
#include "graphics/all_picture.h"

namespace qvx {
namespace {

PictureBlitters& Published() {
  static PictureBlitters blitters;
  return blitters;
}

}  // namespace

const PictureBlitters& GetPictureBlitters() { return Published(); }

// Members are declared, and so created, in the order the family has always been made.
CAllPicture::CAllPicture()
    : grey_(std::make_unique<CGreyBlt>()),
      trans_(std::make_unique<CTransLucentBlt>()),
      trans0_(std::make_unique<CTransLucentBlt0>()),
      transKey_(std::make_unique<CTransLucentBlt2>()),
      transMask_(std::make_unique<CTransLucentBlt3>()),
      mask_(std::make_unique<CMaskBlt>()),
      colorKey_(std::make_unique<CBlt>()),
      opaque_(std::make_unique<CBltBeta>()),
      colorKey256_(std::make_unique<CBlt256>()),
      opaque256_(std::make_unique<CBlt256Beta>()),
      shape_(std::make_unique<CShapeBlt>()),
      add_(std::make_unique<CAddBlt>()),
      stretch_(std::make_unique<CStretchBlt>()),
      colorAdd_(std::make_unique<CColorAddBlt>()),
      changeTrans_(std::make_unique<CChangeTransLucentBlt>()),
      overlap_(std::make_unique<COverrapBlt>()),
      yuvChange_(std::make_unique<CYUVChangeBlt>()) {
  // Publishing runs in the constructor body, which starts only after all seventeen members have
  // been built by the initializer list.
  PictureBlitters& p = Published();
  p.grey = grey_.get();
  p.trans = trans_.get();
  p.trans0 = trans0_.get();
  p.transKey = transKey_.get();
  p.transMask = transMask_.get();
  p.mask = mask_.get();
  p.colorKey = colorKey_.get();
  p.opaque = opaque_.get();
  p.colorKey256 = colorKey256_.get();
  p.opaque256 = opaque256_.get();
  p.shape = shape_.get();
  p.add = add_.get();
  p.stretch = stretch_.get();
  p.colorAdd = colorAdd_.get();
  p.changeTrans = changeTrans_.get();
  p.overlap = overlap_.get();
  p.yuvChange = yuvChange_.get();
}

// There is one table, so a second CAllPicture alive at the same time overwrites it, and destroying
// either one clears it for both.
CAllPicture::~CAllPicture() { Published() = PictureBlitters{}; }

}  // namespace qvx
