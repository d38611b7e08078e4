// The 32-bit button code: packing and reading back, masking of out-of-range fields.
#include "ui/button_code.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

namespace bc = button_code;

struct PackCase {
  uint32_t kind;
  int sound, volume, value, index;
  // What the readers give back.
  int wantSound, wantVolume, wantValue, wantIndex;
  bool wantHasSound, wantHasValue;
};

TEST(ButtonCode, PackedFieldsReadBack) {
  const PackCase cases[] = {
      {0xF0, 3, 2, 17, 0, 3, 2, 17, 0, true, true},   {0xF8, 127, 7, -1, 31, 127, 7, -1, 31, true, false},
      {0xFB, 0, 5, -1, 1, 0, 0, -1, 1, false, false},  // no sound: no volume class either
      {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, false, true},     // value 0 is a value
      {0xFD, 1, 0, -1, 0, 1, 0, -1, 0, true, false},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.kind);
    int32_t code = bc::Pack(c.kind, c.sound, c.volume, c.value, c.index);
    EXPECT_EQ(bc::Kind(code), static_cast<int32_t>(c.kind << 24));
    EXPECT_EQ(bc::KindByte(code), c.kind);
    EXPECT_EQ(bc::HasSound(code), c.wantHasSound);
    EXPECT_EQ(bc::Sound(code), c.wantSound);
    EXPECT_EQ(bc::VolumeClass(code), c.wantVolume);
    EXPECT_EQ(bc::HasValue(code), c.wantHasValue);
    EXPECT_EQ(bc::Value(code), c.wantValue);
    EXPECT_EQ(bc::Index(code), c.wantIndex);
  }
}

TEST(ButtonCode, OutOfRangeFieldsAreMaskedAndNeverSpill) {
  // Each field at its maximum plus more: the others must stay as they were packed.
  int32_t code = bc::Pack(0xF0, 0x1FF, 0xFF, 0x3FF, 0x7FF);
  EXPECT_EQ(bc::KindByte(code), 0xF0u);
  EXPECT_EQ(bc::Sound(code), 0x7F);
  EXPECT_EQ(bc::VolumeClass(code), 7);
  EXPECT_EQ(bc::Value(code), 0x7F);
  EXPECT_EQ(bc::Index(code), 31);

  // A volume class of 8 is 0 after masking: it cannot reach the index bits.
  int32_t quiet = bc::Pack(0xF8, 3, 8, -1, 0);
  EXPECT_EQ(bc::VolumeClass(quiet), 0);
  EXPECT_EQ(bc::Index(quiet), 0);
  // An index of 32 cannot reach the kind byte.
  int32_t indexed = bc::Pack(0xFB, 0, 0, -1, 32);
  EXPECT_EQ(bc::KindByte(indexed), 0xFBu);
  EXPECT_EQ(bc::Index(indexed), 0);
  // A value of 128 cannot set the sound bit.
  int32_t valued = bc::Pack(0xF0, 0, 0, 128, 0);
  EXPECT_FALSE(bc::HasSound(valued));
  EXPECT_EQ(bc::Value(valued), 0);
}

TEST(ButtonCode, MinusOneReadsAsNoCode) {
  EXPECT_EQ(bc::Kind(-1), -1);
  EXPECT_FALSE(bc::HasSound(-1));
  EXPECT_EQ(bc::Sound(-1), 0);
  EXPECT_EQ(bc::VolumeClass(-1), 0);
  EXPECT_FALSE(bc::HasValue(-1));
  EXPECT_EQ(bc::Value(-1), -1);
  EXPECT_EQ(bc::Index(-1), 0);
}

}  // namespace
}  // namespace qvx
