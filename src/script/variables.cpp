/*
 * Keeps the 1000 script variables and computes system variables when they are read. VariableStore
 * holds the values, the new-game initial values and the name list. SystemVariables::Resolve must
 * run after the names are set: it maps each system name to a variable number. Read then intercepts
 * those numbers and asks a SystemVariableSource, and falls back to the store for every other
 * number.
 */
#include "script/variables.h"

#include "base/random.h"
#include "persist/system_file.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "script/calendar.h"

namespace qvx {
namespace {

constexpr const char* kSystemNames[] = {
    "systemyear",   "systemmonth",  "systemday",    "systemhour",
    "systemminute", "systemsecond", "systemweek",   "systemmillisecond",
    "mode",         "direct3d",     "pixelshader",  "vertexshader",
    "mousex",       "mousey",       "trig1",        "trig2",
    "trig3",        "click1",       "click2",       "click3",
    "wheel",        "cgpercent",    "scenepercent", "expmode1",
    "expmode2",     "expmode3",     "expmode4",     "expmode5",
    "expcheck1",    "expcheck2",    "expcheck3",    "expcheck4",
    "expcheck5",    "rnd",          "week",         "holiday",
};
// The name table must stay in the same order as the SystemVariable enum, because Resolve pairs
// names and enum values by index.
static_assert(sizeof(kSystemNames) / sizeof(kSystemNames[0]) == static_cast<size_t>(SystemVariable::kCount));

bool InRange(int32_t n) { return n >= 0 && n < kVariableCount; }

}  // namespace

bool VariableStore::LoadNames() {
  CNameList names(kVariableCount + 8);
  bool ok = names.Load("spt\\var.fxf", true);
  // SetNames marks the names as loaded, so the load result is stored after it; a failed load still
  // replaces the old names.
  SetNames(std::move(names));
  namesLoaded_ = ok;
  return ok;
}

void VariableStore::SetNames(CNameList names) {
  names_ = std::move(names);
  namesLoaded_ = true;
}

bool VariableStore::LoadInitialValues() {
  CNameList list(kVariableCount + 8);
  if (!list.Load("spt\\varinitdata.xtx")) return false;
  // Values are reset only once the file has loaded; tokens past 999 are ignored, and variables
  // past the list's end stay 0.
  initialValues_.fill(0);
  for (int i = 0; i < kVariableCount && i < list.GetCount(); ++i) initialValues_[i] = ParseSettingInt(list.GetToken(i));
  return true;
}

int VariableStore::FindVariable(std::string_view name, bool report) const {
  // A match beyond 999 counts as missing.
  int position = names_.FindExact(name, 1, 0);
  if (position >= 0 && position < kVariableCount) return position;
  if (report) ShowMessageBox(std::string(name), "var not found");
  return -1;
}

std::string VariableStore::NameOf(int n) const {
  const char* token = names_.GetToken(n);
  // A null token gives an empty name.
  return token ? token : "";
}

int32_t VariableStore::Get(int32_t n) const {
  // A number with the literal bit carries a constant, so 0x8005 reads as 5; a negative number
  // never counts as literal and reads 0.
  if (n >= 0 && (n & kLiteralVariableBit)) return n - kLiteralVariableBit;
  return InRange(n) ? values_[n] : 0;
}

void VariableStore::Set(int32_t n, int32_t value) {
  if (InRange(n)) values_[n] = value;
}

void VariableStore::ClearGameVariables(bool useInitialValues) {
  // Variables 0..99 and the game-wide block 200..299 are left as they are.
  for (int n = 100; n < kVariableCount; ++n) {
    if (n >= 200 && n < 300) continue;
    values_[n] = useInitialValues ? initialValues_[n] : 0;
  }
}

void VariableStore::LoadGameWide(const CCommonSystemFile& systemFile) {
  // Game-wide slot i maps to variable 200 + i.
  for (int i = 0; i < 100; ++i) values_[200 + i] = systemFile.GetGameWideVariable(i);
}

void VariableStore::StoreGameWide(CCommonSystemFile& systemFile) const {
  for (int i = 0; i < 100; ++i) systemFile.SetGameWideVariable(i, values_[200 + i]);
}

void SystemVariables::Resolve(const VariableStore& store) {
  // Without a name list, missing names are not reported.
  bool report = store.HasNames();
  for (int i = 0; i < static_cast<int>(SystemVariable::kCount); ++i) {
    numbers_[i] = store.FindVariable(kSystemNames[i], report);
  }
  date_ = store.FindVariable("date", report);
  year_ = store.FindVariable("year", report);
}

// Any variable number may be a system variable. Inside an expression the interpreter reads numbers
// above 99 as plain variables (GetVariable) and never asks here; a single operand always does.
SystemVariable SystemVariables::Which(int32_t n) const {
  // Unresolved system variables hold -1, which this range check keeps from ever matching; the
  // search is linear over the resolved numbers.
  if (n < 0 || n >= kVariableCount) return SystemVariable::kCount;
  for (int i = 0; i < static_cast<int>(SystemVariable::kCount); ++i) {
    if (numbers_[i] == n) return static_cast<SystemVariable>(i);
  }
  return SystemVariable::kCount;
}

int32_t SystemVariables::Read(int32_t n, const VariableStore& store, const SystemVariableSource& source) const {
  SystemVariable which = Which(n);
  if (which == SystemVariable::kCount) return store.Get(n);
  // With no date variable the date reads as 0; the year is passed together with a flag saying
  // whether a year variable exists.
  auto dateWeekday = [&]() {
    int date = date_ >= 0 ? store.Get(date_) : 0;
    return GetWeekday(date, year_ >= 0, year_ >= 0 ? store.Get(year_) : 0);
  };
  switch (which) {
    case SystemVariable::kYear:
      return source.LocalTime().year;
    case SystemVariable::kMonth:
      return source.LocalTime().month;
    case SystemVariable::kDay:
      return source.LocalTime().day;
    case SystemVariable::kHour:
      return source.LocalTime().hour;
    case SystemVariable::kMinute:
      return source.LocalTime().minute;
    case SystemVariable::kSecond:
      return source.LocalTime().second;
    case SystemVariable::kWeek:
      return source.LocalTime().weekday;
    case SystemVariable::kMillisecond:
      return source.LocalTime().millisecond;
    case SystemVariable::kMode:
      return source.CurrentMode();
    case SystemVariable::kDirect3d:
      // These are constant answers: direct3d always reads 2, and both shader variables read 0.
      return 2;
    case SystemVariable::kPixelShader:
    case SystemVariable::kVertexShader:
      return 0;
    case SystemVariable::kMouseX:
      return source.MouseX();
    case SystemVariable::kMouseY:
      return source.MouseY();
    case SystemVariable::kTrig1:
      return source.ButtonHeld(0) ? 1 : 0;
    case SystemVariable::kTrig2:
      return source.ButtonHeld(1) ? 1 : 0;
    case SystemVariable::kTrig3:
      return source.ButtonHeld(2) ? 1 : 0;
    case SystemVariable::kClick1:
      return source.ButtonPressed(0) ? 1 : 0;
    case SystemVariable::kClick2:
      return source.ButtonPressed(1) ? 1 : 0;
    case SystemVariable::kClick3:
      return source.ButtonPressed(2) ? 1 : 0;
    case SystemVariable::kWheel:
      return source.Wheel();
    case SystemVariable::kCgPercent:
      return source.PicturePercent();
    case SystemVariable::kScenePercent:
      return source.ScenePercent();
    case SystemVariable::kExpMode1:
    case SystemVariable::kExpMode2:
    case SystemVariable::kExpMode3:
    case SystemVariable::kExpMode4:
    case SystemVariable::kExpMode5:
      // kExpMode3, two after kExpMode1, reads configuration value 302; the check variables count
      // up from 400 in the same way.
      return source.ConfigValue(300 + static_cast<int>(which) - static_cast<int>(SystemVariable::kExpMode1));
    case SystemVariable::kExpCheck1:
    case SystemVariable::kExpCheck2:
    case SystemVariable::kExpCheck3:
    case SystemVariable::kExpCheck4:
    case SystemVariable::kExpCheck5:
      return source.ConfigValue(400 + static_cast<int>(which) - static_cast<int>(SystemVariable::kExpCheck1));
    case SystemVariable::kRandom:
      return RandomBelow10000();
    case SystemVariable::kDateWeek:
      return dateWeekday();
    case SystemVariable::kHoliday: {
      int date = date_ >= 0 ? store.Get(date_) : 0;
      return IsHoliday(date, year_ >= 0, year_ >= 0 ? store.Get(year_) : 0) ? 1 : 0;
    }
    case SystemVariable::kCount:
      break;
  }
  // Reached only for kCount, which the early return already handles.
  return store.Get(n);
}

int RandomBelow10000() {
  // Draws below 30000, which is three times 10000, are kept so that the remainders come out evenly
  // among accepted draws; after 50 rejected draws a plain modulus is used.
  for (int i = 0; i < 50; ++i) {
    int r = Random();
    if (r < 30000) return r % 10000;
  }
  return Random() % 10000;
}

}  // namespace qvx
