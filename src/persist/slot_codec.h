// The one writer and the one reader of slot files. The writer lays a slot image out byte for byte;
// the reader splits a file into its sections by their size fields and parses them into an image,
// refusing a file whose sections cannot be found or do not have the shape of their kind. What the
// values mean is judged afterwards by the checks (slot_checks.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "persist/slot_image.h"

namespace qvx {

// The file of a slot image. The section count and the extension count of INFO follow from the image;
// image.record is not used.
std::vector<uint8_t> WriteSlotBytes(const SlotImage& image);

// Parses a whole file into `image` (fully replaced; image.record holds the section headers and the
// INFO counts as the file has them). False with the reason in `why` when the file cannot be read as a
// slot: it ends inside a section, a section is shorter than its header or runs past the end, a fixed
// section has another size than its kind, INFO asks for more extension sections than allowed or one
// is too large, the thumbnail does not fit in its section, or bytes follow the last section. On
// false `image` is left as it was.
bool ReadSlotBytes(std::span<const uint8_t> bytes, SlotImage* image, std::string* why);

}  // namespace qvx
