// Fitting a slot's thumbnail to the size the game shows thumbnails at.
#pragma once

#include "persist/slot_image.h"

namespace qvx {

// The thumbnail scaled to width x height by area averaging: each new pixel is the mean of the source
// area it covers, each source pixel weighed by the part of it inside, channel by channel (all four
// bytes). A thumbnail of the asked size comes back unchanged; an empty source gives a zero picture.
// The sides are bounded to 0..slotfile::kMaxThumbnailSide.
SlotThumbnail ScaleThumbnail(const SlotThumbnail& source, int width, int height);

}  // namespace qvx
