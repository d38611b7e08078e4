// Mode ids: every screen of the game is a mode numbered 1..99 (the table has 100 slots, 0 unused).
#pragma once

namespace qvx {

constexpr int kModeTableSize = 100;

namespace mode {
constexpr int kNothing = 1;
constexpr int kLogo = 2;
constexpr int kOpening = 3;
constexpr int kTitle = 4;
constexpr int kLoad = 5;
constexpr int kSave = 6;
constexpr int kBacklog = 7;
constexpr int kListenBgm = 8;
constexpr int kSelectMessage = 9;
constexpr int kPrintMessage = 10;
constexpr int kDraw = 11;
constexpr int kConfig = 12;
constexpr int kSystemMenu = 13;
constexpr int kPrintOverrap = 14;
constexpr int kOmake = 15;
constexpr int kSelectCgChara = 16;
constexpr int kSelectCg = 17;
constexpr int kSelectScene = 18;
constexpr int kSelectSceneChara = 20;
constexpr int kCdError = 21;
constexpr int kSelectPlace = 22;
constexpr int kPrintCg = 23;
constexpr int kSelectMovieChara = 25;
constexpr int kSelectMovie = 26;
constexpr int kPrintMovie = 27;
constexpr int kNameInput = 29;
constexpr int kPrintCalendar = 30;
constexpr int kSelectHeroin = 31;
constexpr int kCodecError = 32;
constexpr int kPrintResult = 33;
constexpr int kMiniGame = 40;
}  // namespace mode

constexpr bool IsValidModeId(int id) { return id >= 1 && id < kModeTableSize; }

// The extension-mode table: 32 entries per owning mode, each the extension mode's id x 256 plus
// flag bits saying when the extension runs with its owner.
namespace extension {
constexpr int kEntriesPerMode = 32;
constexpr int kIdShift = 8;
constexpr int kCalculates = 2;       // computes together with the owning mode
constexpr int kPrints = 4;           // draws together with it
constexpr int kForceCalculate = 32;  // with kCalculates: even while the extension is fading
constexpr int kForcePrint = 64;      // with kPrints: the same for drawing
}  // namespace extension

}  // namespace qvx
