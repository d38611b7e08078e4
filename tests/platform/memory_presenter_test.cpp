// The in-memory presenter of the headless back end: what automated runs and screenshots look at.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/presenter.h"

namespace qvx {

// Defined in qvx beside PresentRect so argument-dependent lookup finds them for EXPECT_EQ and for
// printing failures.
inline bool operator==(const PresentRect& a, const PresentRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline void PrintTo(const PresentRect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

constexpr int kWidth = 37;
constexpr int kHeight = 23;

// The buffer is two rows taller than the screen, so a presenter that copied past kWidth*kHeight
// would show up in the image comparisons.
std::vector<uint32_t> Pattern(uint32_t seed) {
  std::vector<uint32_t> screen(static_cast<size_t>(kWidth) * (kHeight + 2));
  // Each index is multiplied by a large constant and xored with the seed, so neighbouring pixels
  // and successive frames differ. The mask keeps the low 24 bits.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint32_t>((i * 2654435761u) ^ seed) & 0x00FFFFFF;
  return screen;
}

// Copies rectangle r from screen into image with the same kWidth stride. r must already be
// clipped; a zero width copies nothing.
void Paint(std::vector<uint32_t>* image, const std::vector<uint32_t>& screen, const PresentRect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x)
      (*image)[static_cast<size_t>(y) * kWidth + x] = screen[static_cast<size_t>(y) * kWidth + x];
  }
}

TEST(MemoryPresenter, FullCopyTakesTheWholeScreenAndCountsPresents) {
  MemoryPresenter presenter;
  ASSERT_TRUE(presenter.Create(kWidth, kHeight));
  EXPECT_EQ(presenter.GetWidth(), kWidth);
  EXPECT_EQ(presenter.GetHeight(), kHeight);
  std::vector<uint32_t> screen = Pattern(1);
  // A null rectangle list with the last flag true copies the whole screen.
  presenter.CopyToSurface(screen.data(), nullptr, 0, true);
  presenter.PresentToWindow(true);
  presenter.PresentToWindow(false);
  ASSERT_NE(presenter.GetImage(), nullptr);
  EXPECT_EQ(*presenter.GetImage(), std::vector<uint32_t>(screen.begin(), screen.begin() + kWidth * kHeight));
  EXPECT_EQ(presenter.LastRects(), (std::vector<PresentRect>{{0, 0, kWidth, kHeight}}));
  // Both presents are counted whatever the flag passed.
  EXPECT_EQ(presenter.GetPresentCount(), 2);
}

TEST(MemoryPresenter, CreateRefusesAnEmptyScreen) {
  MemoryPresenter presenter;
  // A zero or negative width or height is refused.
  EXPECT_FALSE(presenter.Create(0, 10));
  EXPECT_FALSE(presenter.Create(10, -1));
}

TEST(MemoryPresenter, RectanglesCopyExactlyTheirPixelsAndAreClippedToTheScreen) {
  struct Case {
    PresentRect given;
    PresentRect copied;  // w == 0: nothing
  };
  // Example: {-4,-2,9,5} keeps x from 0 to 5 and y from 0 to 3, giving {0,0,5,3}. {30,20,50,50} is
  // cut to 37-30 = 7 by 23-20 = 3. The INT_MAX and INT_MIN cases must clip without overflowing.
  const Case cases[] = {
      {{0, 0, 1, 1}, {0, 0, 1, 1}},
      {{3, 5, 7, 1}, {3, 5, 7, 1}},
      {{1, 1, 35, 21}, {1, 1, 35, 21}},
      {{36, 22, 1, 1}, {36, 22, 1, 1}},
      {{-4, -2, 9, 5}, {0, 0, 5, 3}},
      {{30, 20, 50, 50}, {30, 20, 7, 3}},
      {{37, 0, 5, 5}, {0, 0, 0, 0}},
      {{0, 23, 5, 5}, {0, 0, 0, 0}},
      {{-5, 0, 5, 5}, {0, 0, 0, 0}},
      {{4, 4, 0, 9}, {0, 0, 0, 0}},
      {{4, 4, -2, 9}, {0, 0, 0, 0}},
      {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
      {{-1, 2, INT_MAX, 1}, {0, 2, kWidth, 1}},
      {{2, 3, INT_MAX, INT_MAX}, {2, 3, kWidth - 2, kHeight - 3}},
      {{5, 5, 3, INT_MIN}, {0, 0, 0, 0}},
  };
  MemoryPresenter presenter;
  ASSERT_TRUE(presenter.Create(kWidth, kHeight));
  std::vector<uint32_t> first = Pattern(1);
  presenter.CopyToSurface(first.data(), nullptr, 0, true);
  std::vector<uint32_t> expected(first.begin(), first.begin() + kWidth * kHeight);
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given.x << ", " << c.given.y << ", " << c.given.w << ", " << c.given.h);
    std::vector<uint32_t> screen = Pattern(++seed);
    // Each pass copies only the clipped area of a new frame. expected collects every rectangle
    // painted so far, so pixels outside it must still hold older frames.
    presenter.CopyToSurface(screen.data(), &c.given, 1, false);
    Paint(&expected, screen, c.copied);
    EXPECT_EQ(*presenter.GetImage(), expected);
    std::vector<PresentRect> rects;
    // A rectangle that is clipped away entirely is left out of LastRects.
    if (c.copied.w > 0) rects.push_back(c.copied);
    EXPECT_EQ(presenter.LastRects(), rects);
  }
}

TEST(MemoryPresenter, SeveralRectanglesOfAFrameAreCopiedInOrder) {
  MemoryPresenter presenter;
  ASSERT_TRUE(presenter.Create(kWidth, kHeight));
  std::vector<uint32_t> first = Pattern(1);
  presenter.CopyToSurface(first.data(), nullptr, 0, true);
  std::vector<uint32_t> expected(first.begin(), first.begin() + kWidth * kHeight);
  std::vector<uint32_t> screen = Pattern(2);
  const std::vector<PresentRect> rects = {{0, 0, 2, 2}, {30, 1, 7, 4}, {10, 22, 17, 1}};
  presenter.CopyToSurface(screen.data(), rects.data(), static_cast<int>(rects.size()), false);
  for (const PresentRect& r : rects) Paint(&expected, screen, r);
  EXPECT_EQ(*presenter.GetImage(), expected);
  EXPECT_EQ(presenter.LastRects(), rects);
}

TEST(MemoryPresenter, CopiesNothingWithoutAScreenOrAfterRelease) {
  MemoryPresenter presenter;
  std::vector<uint32_t> screen = Pattern(1);
  presenter.CopyToSurface(screen.data(), nullptr, 0, true);  // before Create
  // Before Create, GetImage still returns an image, only an empty one.
  EXPECT_TRUE(presenter.GetImage()->empty());
  ASSERT_TRUE(presenter.Create(kWidth, kHeight));
  presenter.CopyToSurface(nullptr, nullptr, 0, true);
  // A null screen copies nothing: the image stays zero-filled and no rectangle is recorded.
  EXPECT_EQ(*presenter.GetImage(), std::vector<uint32_t>(kWidth * kHeight, 0));
  EXPECT_TRUE(presenter.LastRects().empty());
  presenter.Release();
  presenter.CopyToSurface(screen.data(), nullptr, 0, true);
  EXPECT_TRUE(presenter.GetImage()->empty());
  // Release empties the image and resets the width, and later copies do nothing.
  EXPECT_EQ(presenter.GetWidth(), 0);
}

}  // namespace
}  // namespace qvx
