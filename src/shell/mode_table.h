// Mode ids 1..99 and their names: the key-name table (for "%sClassDisable" and "%sIsDefault") and the
// lookup table (where a setting or a script names a mode).
#pragma once

#include <string_view>

namespace qvx {

constexpr int kModeTableSize = 100;
constexpr int kLookupNameCount = 50;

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

// Name used to build setup keys ("printresult" for 33, nothing for 21); empty when none.
std::string_view ModeKeyName(int id);
// Name in the lookup table ("cderror" for 21, nothing for 33); empty when none.
std::string_view ModeLookupName(int id);
// A mode given by name (case ignored) or, when the text is no name, as a decimal id. Values <= 0
// and unknown names give -1; ids are not range-checked here beyond that.
int ModeIdFromName(std::string_view text);

}  // namespace qvx
