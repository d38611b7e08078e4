/*
 * Holds the mode table and answers lookups on it by id or by name. FindModeEntry scans the rows in
 * order, and ModeKeyName and ModeLookupName each read one of a row's two names. The lookup name is
 * given only for ids up to kLookupNameCount. ModeIdFromName first tries the lookup names, ignoring
 * ASCII case, and otherwise reads the text as a number. Rows whose factory is null have no
 * built-in screen.
 */
#include "modes/mode_registry.h"

#include "base/name_list.h"
#include "modes/common_nothing.h"
#include "modes/print_message.h"
#include "modes/select_message.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

// Adapts a mode whose constructor takes a ModeHost pointer to the ModeFactory signature, which
// passes a reference.
template <class Mode>
std::unique_ptr<CCommonGeneral> Make(ModeHost& host) {
  return std::make_unique<Mode>(&host);
}

// Named values for the createdAtStart and extensionList columns, so each row reads as words;
// kBuiltIn is false because a built-in mode is one not on the extension list.
constexpr bool kCreated = true;
constexpr bool kNotCreated = false;
constexpr bool kBuiltIn = false;
constexpr bool kExtension = true;

// Mode 14 "printoverrap" and the ids without a screen of their own keep their names: settings and
// scripts may name them, and "%sClassDisable" is read for them.
constexpr ModeEntry kModes[] = {
    {mode::kNothing, "nothing", "nothing", kCreated, kBuiltIn, &Make<CCommonNothing>},
    {mode::kLogo, "logo", "logo", kCreated, kBuiltIn, nullptr},
    {mode::kTitle, "title", "title", kCreated, kBuiltIn, nullptr},
    {mode::kOpening, "opening", "opening", kCreated, kBuiltIn, nullptr},
    {mode::kConfig, "config", "config", kCreated, kBuiltIn, nullptr},
    {mode::kPrintMessage, "printmessage", "printmessage", kCreated, kBuiltIn, &CreatePrintMessageMode},
    {mode::kSelectPlace, "selectplace", "selectplace", kCreated, kExtension, nullptr},
    {mode::kBacklog, "backlog", "backlog", kCreated, kBuiltIn, nullptr},
    {mode::kPrintOverrap, "printoverrap", "printoverrap", kCreated, kBuiltIn, nullptr},
    {mode::kSelectMessage, "selectmessage", "selectmessage", kCreated, kBuiltIn, &CreateSelectMessageMode},
    {mode::kSystemMenu, "systemmenu", "systemmenu", kCreated, kBuiltIn, nullptr},
    {mode::kCodecError, "codecerror", "codecerror", kCreated, kBuiltIn, nullptr},
    {mode::kPrintMovie, "printmovie", "printmovie", kCreated, kExtension, nullptr},
    {mode::kSelectHeroin, "selectheroin", "selectheroin", kCreated, kExtension, nullptr},
    {mode::kPrintCalendar, "printcalendar", "printcalendar", kCreated, kExtension, nullptr},
    {mode::kOmake, "omake", "omake", kCreated, kBuiltIn, nullptr},
    {mode::kSelectCgChara, "selectcgchara", "selectcgchara", kCreated, kBuiltIn, nullptr},
    {mode::kSelectCg, "selectcg", "selectcg", kCreated, kBuiltIn, nullptr},
    {mode::kSelectSceneChara, "selectscenechara", "selectscenechara", kCreated, kBuiltIn, nullptr},
    {mode::kSelectScene, "selectscene", "selectscene", kCreated, kBuiltIn, nullptr},
    {mode::kListenBgm, "listenbgm", "listenbgm", kCreated, kBuiltIn, nullptr},
    {mode::kPrintCg, "printcg", "printcg", kCreated, kBuiltIn, nullptr},
    {mode::kLoad, "load", "load", kCreated, kBuiltIn, nullptr},
    {mode::kSave, "save", "save", kCreated, kBuiltIn, nullptr},
    {mode::kMiniGame, "minigame", "minigame", kCreated, kBuiltIn, nullptr},
    {mode::kDraw, "draw", "draw", kNotCreated, kBuiltIn, nullptr},
    {mode::kCdError, "", "cderror", kNotCreated, kBuiltIn, nullptr},
    {mode::kSelectMovieChara, "selectmoviechara", "selectmoviechara", kNotCreated, kBuiltIn, nullptr},
    {mode::kSelectMovie, "selectmovie", "selectmovie", kNotCreated, kBuiltIn, nullptr},
    {mode::kNameInput, "nameinput", "nameinput", kNotCreated, kBuiltIn, nullptr},
    {mode::kPrintResult, "printresult", "", kNotCreated, kBuiltIn, nullptr},
};

}  // namespace

std::span<const ModeEntry> ModeEntries() { return kModes; }

// Linear scan comparing ids exactly; the first matching row is returned, and an id with no row
// gives null.
const ModeEntry* FindModeEntry(int id) {
  for (const ModeEntry& entry : kModes) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

std::string_view ModeKeyName(int id) {
  const ModeEntry* entry = FindModeEntry(id);
  return entry != nullptr ? entry->keyName : std::string_view{};
}

std::string_view ModeLookupName(int id) {
  const ModeEntry* entry = FindModeEntry(id);
  // The upper bound is checked even when the row has a name, so only ids up to kLookupNameCount
  // ever report a lookup name.
  if (entry == nullptr || id > kLookupNameCount) return {};
  return entry->lookupName;
}

int ModeIdFromName(std::string_view text) {
  // Empty text is absent at once, before any name comparison or number parse.
  if (text.empty()) return -1;
  for (const ModeEntry& entry : kModes) {
    // Rows with an empty lookupName (printresult) or an id past kLookupNameCount are skipped, so
    // those ids can be reached only as numbers.
    if (!entry.lookupName.empty() && entry.id <= kLookupNameCount && EqualsIgnoringAsciiCase(entry.lookupName, text)) {
      return entry.id;
    }
  }
  // No name matched, so the text is read as a number: "13" gives 13, while "0" or "-3" give -1. An
  // id with no row, such as 999, is passed through as it stands.
  int value = ParseSettingInt(std::string(text).c_str());
  return value > 0 ? value : -1;
}

}  // namespace qvx
