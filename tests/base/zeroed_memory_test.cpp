// Zeroed memory handed out without being written: it must read as zeroes everywhere a zero-filled
// std::vector or `new T[n]()` would.
#include "base/zeroed_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qvx {
namespace {

using ZeroedWords = std::vector<uint32_t, ZeroedAllocator<uint32_t>>;

bool AllZero(const ZeroedWords& words, size_t from, size_t to) {
  return std::all_of(words.begin() + static_cast<std::ptrdiff_t>(from), words.begin() + static_cast<std::ptrdiff_t>(to),
                     [](uint32_t w) { return w == 0; });
}

TEST(ZeroedAllocator, NewElementsAreZeroAndKeptOnesKeepTheirValues) {
  // Sizes below and above the point where calloc takes fresh pages from the system.
  for (size_t n : {size_t{1}, size_t{1000}, size_t{1} << 20}) {
    ZeroedWords words(n);
    ASSERT_EQ(words.size(), n);
    EXPECT_TRUE(AllZero(words, 0, n)) << n;
    std::fill(words.begin(), words.end(), 0xA5A5A5A5u);
    words.resize(n * 3);  // grows into a new block: the old values move, the new ones are zero
    EXPECT_TRUE(std::all_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n),
                            [](uint32_t w) { return w == 0xA5A5A5A5u; }))
        << n;
    EXPECT_TRUE(AllZero(words, n, n * 3)) << n;
    words.resize(n * 3 + 5, 7u);  // a given value is written
    EXPECT_EQ(words.back(), 7u);
    words = ZeroedWords(n * 2);  // made whole again: all zero
    EXPECT_TRUE(AllZero(words, 0, n * 2)) << n;
  }
}

TEST(ZeroedAllocator, FreedBlocksComeBackZeroed) {
  // A block freed with values in it and taken again by the next allocation still reads as zeroes.
  for (int round = 0; round < 4; ++round) {
    ZeroedWords words(4096);
    EXPECT_TRUE(AllZero(words, 0, words.size())) << round;
    std::fill(words.begin(), words.end(), 0xFFFFFFFFu);
  }
  for (int round = 0; round < 4; ++round) {
    ZeroedBytes bytes = AllocateZeroedBytes(4096 * 4);
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes.get(), bytes.get() + 4096 * 4, [](uint8_t b) { return b == 0; })) << round;
    std::fill(bytes.get(), bytes.get() + 4096 * 4, uint8_t{0xFF});
  }
  EXPECT_NE(AllocateZeroedBytes(0), nullptr);  // an empty request still gives a block to free
}

}  // namespace
}  // namespace qvx
