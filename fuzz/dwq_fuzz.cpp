// Loads arbitrary bytes as a .dwq picture (as 32-bit and as kept 8-bit) into a reused picture and a
// fresh one, checks what a successful load promises, and draws the result onto a small screen.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace {

void Check(qvx::CPicture& picture) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  if (!qvx::dwq::IsAcceptableSize(w, h)) __builtin_trap();
  const qvx::PictureRect valid = picture.GetValidRect();
  if (valid.left < 0 || valid.top < 0 || valid.right > w || valid.bottom > h) __builtin_trap();
  // Every pixel and mask byte is readable (the sanitizer checks the storage).
  volatile uint32_t sum = 0;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (picture.Is8Bit()) {
    if (picture.GetPalette() == nullptr) __builtin_trap();
    sum = sum + picture.GetIndexes()[count - 1] + picture.GetPalette()[255];
  } else {
    sum = sum + picture.GetPixels()[count - 1];
    if ((picture.GetPixels()[0] >> 24) != 0) __builtin_trap();
  }
  if (picture.HasMask()) sum = sum + picture.GetMask()[count - 1];
  for (int x : {-7, 0, 13}) {
    picture.PutAll(x, x / 2, true);
    picture.PutAll(x, -x, false);
  }
  picture.MaskPut(-3, -3, 0, 0, w, h);
  picture.IsHit(w / 2, h / 2, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = qvx::InitGraphics(48, 32);
  if (!ready) __builtin_trap();
  static qvx::CPicture reused;
  const std::span<const uint8_t> bytes(data, size);
  const bool keep8Bit = size > 0 && (data[size - 1] & 1) != 0;
  if (reused.LoadFromMemory(bytes, keep8Bit)) {
    if (!reused.IsValid()) __builtin_trap();
    Check(reused);
  }
  qvx::CPicture fresh;
  if (fresh.LoadFromMemory(bytes, !keep8Bit)) Check(fresh);
  return 0;
}
