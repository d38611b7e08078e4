// Button setups read from a list under a prefix: defaults, keys that default to other keys, derived
// setups, accelerator keys, and the values that are mended.
#include "ui/button_setup.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::ListFromText;

// With no key under the prefix, each field keeps its default: a click time of 8, a 16-pixel size
// that the hit size copies, print mode 2, state 3's source at 3 x 16 = 48, and -1 for each
// accelerator key.
TEST(ButtonSetup, MissingKeysKeepTheDefaults) {
  auto list = ListFromText("other 1\n");
  CButtonSetup s = CButtonSetup::Read(list.get(), "ok");
  EXPECT_EQ(s.clickTime, 8);
  EXPECT_EQ(s.sizeX, 16);
  EXPECT_EQ(s.checkSizeX, 16);
  EXPECT_EQ(s.printMode, 2);
  EXPECT_EQ(s.picSrcX[3], 48);
  EXPECT_EQ(s.accelKeys[0], -1);
  EXPECT_TRUE(s.filename.empty());
}

// Only keys that start with "ok" reach this setup, so the cancelSizeX line changes nothing. The
// check keys are read in their lowercase-first spelling, okcheckDeltaX and okcheckPicY.
TEST(ButtonSetup, KeysUnderThePrefix) {
  auto list = ListFromText(
      "okClickTime 3\nokSizeX 40\nokSizeY 20\nokPrintX 100\nokPrintY 50\nokcheckDeltaX 2\nokcheckPicY 20\n"
      "okPrintMode 1\nokIsCancelButton 1\nokAnimePattern1 3\nokAnimeSpeed1 4\nokAnimeType2 4\n"
      "okPicSrcY3 60\nokClickSound 5\nokVolumeType 3\nokEnterWait 10\nokFilename ta_ok\n"
      "cancelSizeX 99\n");
  CButtonSetup s = CButtonSetup::Read(list.get(), "ok");
  EXPECT_EQ(s.clickTime, 3);
  EXPECT_EQ(s.sizeX, 40);
  EXPECT_EQ(s.sizeY, 20);
  EXPECT_EQ(s.checkSizeX, 40) << "the hit size defaults to the size";
  EXPECT_EQ(s.checkSizeY, 20);
  EXPECT_EQ(s.printX, 100);
  EXPECT_EQ(s.checkDeltaX, 2);
  EXPECT_EQ(s.checkPicY, 20);
  EXPECT_EQ(s.printMode, 1);
  EXPECT_EQ(s.isCancel, 1);
  // Each state takes the previous state's animation unless its own key is there.
  EXPECT_EQ(s.animePattern[0], 3);
  // Only state 1's pattern is written, so states 2 to 4 take 3 along the chain. In the same way
  // AnimeSpeed1 of 4 reaches index 2.
  EXPECT_EQ(s.animePattern[3], 3);
  EXPECT_EQ(s.animeSpeed[2], 4);
  // There is no AnimeType1 key, so state 1 keeps the default type 1. AnimeType2 of 4 then passes
  // on to states 3 and 4.
  EXPECT_EQ(s.animeType[0], 1);
  EXPECT_EQ(s.animeType[1], 4);
  EXPECT_EQ(s.animeType[3], 4);
  // Source of state n: SizeX x n across unless given.
  EXPECT_EQ(s.picSrcX[1], 40);
  // With SizeX 40, state 2's x source is 40 x 2 = 80. PicSrcY3 sets index 2, because keys count
  // from 1 while the arrays count from 0.
  EXPECT_EQ(s.picSrcX[2], 80);
  EXPECT_EQ(s.picSrcY[2], 60);
  EXPECT_EQ(s.clickSound, 5);
  EXPECT_EQ(s.volumeType, 3);
  EXPECT_EQ(s.enterWait, 10);
  EXPECT_EQ(s.filename, "ta_ok");
}

// A leading number is read as a key code and anything else as its character. So "0" gives code 0
// rather than '0', and "13x" stops after its digits to give 13.
TEST(ButtonSetup, AcceleratorKeysAsNumbersOrCharacters) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"A", 'A'}, {"z", 'z'}, {"0", 0}, {"27", 27}, {"-", '-'}, {"13x", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAccelKey(c.text), c.code);
  }
  // AccelKey2 is missing and stays -1. AccelKey3 of 0 is kept as code 0, which differs from the -1
  // of no key.
  auto list = ListFromText("bAccelKey1 Q\nbAccelKey3 0\n");
  CButtonSetup s = CButtonSetup::Read(list.get(), "b");
  EXPECT_EQ(s.accelKeys[0], 'Q');
  EXPECT_EQ(s.accelKeys[1], -1);
  EXPECT_EQ(s.accelKeys[2], 0);
}

// ReadFrom starts from a copy of the other setup, moves it by the offset, then reads its own
// prefix over it. So second sits at 5, 6 + 40 = 46, keeps the width 30 and takes its own click
// sound 8.
TEST(ButtonSetup, DerivedSetupStartsFromTheOtherMoved) {
  auto list = ListFromText(
      "firstSizeX 30\nfirstSizeY 10\nfirstPrintX 5\nfirstPrintY 6\nfirstClickSound 4\n"
      "secondClickSound 8\n");
  CButtonSetup first = CButtonSetup::Read(list.get(), "first");
  CButtonSetup second = CButtonSetup::ReadFrom(first, 0, 40, list.get(), "second");
  EXPECT_EQ(second.printX, 5);
  EXPECT_EQ(second.printY, 46);
  EXPECT_EQ(second.sizeX, 30);
  EXPECT_EQ(second.clickSound, 8);
  // third has no keys, so it keeps first's click sound 4. It is moved by first's size: 5 + 30 = 35
  // across and 6 + 10 = 16 down.
  CButtonSetup third = CButtonSetup::ReadFrom(first, list.get(), "third");
  EXPECT_EQ(third.printX, 35) << "no offset given: the other's width and height";
  EXPECT_EQ(third.printY, 16);
  EXPECT_EQ(third.clickSound, 4);
}

// Zero or negative speeds and patterns become 1, and an anime type of 12 falls back to 1. Negative
// times and sizes become 0, out-of-range sounds and volume types become 0, and print mode 7
// returns to the default 2.
TEST(ButtonSetup, ValuesThatWouldFaultAreMended) {
  auto list = ListFromText(
      "bAnimeSpeed1 0\nbAnimePattern1 0\nbAnimeType1 12\nbAnimeSpeed2 -3\nbClickTime -1\nbClickSound 300\n"
      "bBadSound -2\nbVolumeType 9\nbPrintMode 7\nbSizeX -5\nbEnterWait -1\n");
  CButtonSetup s = CButtonSetup::Read(list.get(), "b");
  EXPECT_EQ(s.animeSpeed[0], 1);
  EXPECT_EQ(s.animePattern[0], 1);
  EXPECT_EQ(s.animeType[0], 1);
  EXPECT_EQ(s.animeSpeed[1], 1);
  EXPECT_EQ(s.clickTime, 0);
  EXPECT_EQ(s.clickSound, 0);
  EXPECT_EQ(s.badSound, 0);
  EXPECT_EQ(s.volumeType, 0);
  EXPECT_EQ(s.printMode, 2);
  EXPECT_EQ(s.sizeX, 0);
  EXPECT_EQ(s.enterWait, 0);
}

// Sizes are held at kMaxButtonSize and places at plus or minus kMaxButtonPlace, so derived values
// are held as well. State 3's source (3 x the width) stops at kMaxButtonPlace, and a move by
// INT_MAX lands on the cap instead of wrapping.
TEST(ButtonSetup, HugeSizesAndPlacesCannotOverflowTheArithmetic) {
  auto list = ListFromText("bSizeX 2147483647\nbPrintX 2147483647\nbPrintY -2147483648\nbcheckPicX 2000000000\n");
  CButtonSetup s = CButtonSetup::Read(list.get(), "b");
  EXPECT_EQ(s.sizeX, kMaxButtonSize);
  EXPECT_EQ(s.printX, kMaxButtonPlace);
  EXPECT_EQ(s.printY, -kMaxButtonPlace);
  EXPECT_EQ(s.checkPicX, kMaxButtonPlace);
  EXPECT_EQ(s.picSrcX[3], kMaxButtonPlace) << "3 x the width, held";
  // The list is null here, so only the offset acts on the copy.
  CButtonSetup moved = CButtonSetup::ReadFrom(s, 2147483647, 0, nullptr, "c");
  EXPECT_EQ(moved.printX, kMaxButtonPlace);
}

}  // namespace
}  // namespace qvx
