// The progress curve the effects share: where a value stands between `from` and `to` at a frame,
// by a timing (ramps, waves, saw teeth) and a shape (linear, square, root, cosine ease).
#pragma once

namespace qvx {

// mode: timing = (mode mod 100) mod 15, shape = (mode mod 100) / 15; mode >= 100 runs from `to` back
// to `from`. period delays, holds or sets the wave length as the timing says.
int EffectProgress(int frame, int total, int from, int to, int period, int mode);

}  // namespace qvx
