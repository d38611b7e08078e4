// Every mode the game knows, in one table: its id, its two names, whether and in which order it is
// created before the first frame, whether it sits on the extension list, and the factory of its
// built-in screen. A new mode is one row here.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "base/mode_ids.h"

namespace qvx {

class CCommonGeneral;
class ModeHost;

using ModeFactory = std::unique_ptr<CCommonGeneral> (*)(ModeHost& host);

struct ModeEntry {
  int id;
  // Builds the setup keys "%sClassDisable" and "%sIsDefault"; empty when the mode has none.
  std::string_view keyName;
  // Where a setting or a script names the mode (compared ignoring case); empty when none.
  std::string_view lookupName;
  // Created before the first frame, in the order of the table's rows.
  bool createdAtStart;
  // Provided outside the built-in set unless the game list's "%sIsDefault" is true.
  bool extensionList;
  // The built-in screen; null while the id has none.
  ModeFactory create;
};

// The rows: first the modes created at start, in creation order, then the named ones that are not.
std::span<const ModeEntry> ModeEntries();
// The row of an id; null for ids without one.
const ModeEntry* FindModeEntry(int id);

// The lookup table holds the names of ids 1..50.
constexpr int kLookupNameCount = 50;

// Name used to build setup keys ("printresult" for 33, nothing for 21); empty when none.
std::string_view ModeKeyName(int id);
// Name in the lookup table ("cderror" for 21, nothing for 33); empty when none.
std::string_view ModeLookupName(int id);
// A mode given by name (case ignored) or, when the text is no name, as a decimal id. Values <= 0
// and unknown names give -1; ids are not range-checked here beyond that.
int ModeIdFromName(std::string_view text);

}  // namespace qvx
