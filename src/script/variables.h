// The 1000 script variables, their names from "spt\var.fxf", the initial values of a new game, and
// the system variables whose value is computed when read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/name_list.h"
#include "platform/clock.h"

namespace qvx {

class CCommonSystemFile;

constexpr int kVariableCount = 1000;
constexpr int kLiteralVariableBit = 0x8000;

class VariableStore {
 public:
  // "spt\var.fxf" (masked). False when it is missing.
  bool LoadNames();
  void SetNames(CNameList names);
  // "spt\varinitdata.xtx": token i is the initial value of variable i.
  bool LoadInitialValues();
  bool HasNames() const { return namesLoaded_; }

  // Exact whole-token search; -1 when missing. With `report`, a missing name shows "var not found".
  int FindVariable(std::string_view nameCp932, bool report = true) const;
  // The name of variable n ("" when unnamed).
  std::string NameOf(int n) const;

  // 0 outside 0..999; a number with the literal bit reads as the number without it.
  int32_t Get(int32_t n) const;
  // Ignored outside 0..999.
  void Set(int32_t n, int32_t value);

  // Clears 100..199 and 300..999, or sets them from the initial values.
  void ClearGameVariables(bool useInitialValues);
  // Variables 200..299 from and to the system file's game-wide block.
  void LoadGameWide(const CCommonSystemFile& systemFile);
  void StoreGameWide(CCommonSystemFile& systemFile) const;

  const std::array<int32_t, kVariableCount>& Values() const { return values_; }

 private:
  std::array<int32_t, kVariableCount> values_{};
  std::array<int32_t, kVariableCount> initialValues_{};
  CNameList names_{kVariableCount + 8};
  bool namesLoaded_ = false;
};

// What system variables are read from.
class SystemVariableSource {
 public:
  virtual ~SystemVariableSource() = default;
  virtual int CurrentMode() const = 0;
  virtual int MouseX() const = 0;
  virtual int MouseY() const = 0;
  virtual bool ButtonHeld(int button) const = 0;
  virtual bool ButtonPressed(int button) const = 0;
  virtual int Wheel() const = 0;
  virtual int PicturePercent() const = 0;
  virtual int ScenePercent() const = 0;
  // Configuration values 300 + n and 400 + n (n from 0).
  virtual int ConfigValue(int parameter) const = 0;
  // The local date and time the date variables show (the game's clock).
  virtual LocalDateTime LocalTime() const = 0;
};

enum class SystemVariable {
  kYear,
  kMonth,
  kDay,
  kHour,
  kMinute,
  kSecond,
  kWeek,
  kMillisecond,
  kMode,
  kDirect3d,
  kPixelShader,
  kVertexShader,
  kMouseX,
  kMouseY,
  kTrig1,
  kTrig2,
  kTrig3,
  kClick1,
  kClick2,
  kClick3,
  kWheel,
  kCgPercent,
  kScenePercent,
  kExpMode1,
  kExpMode2,
  kExpMode3,
  kExpMode4,
  kExpMode5,
  kExpCheck1,
  kExpCheck2,
  kExpCheck3,
  kExpCheck4,
  kExpCheck5,
  kRandom,
  kDateWeek,
  kHoliday,
  kCount
};

class SystemVariables {
 public:
  // Looks every system variable name up; a missing name is reported (when the name list exists)
  // and that variable is not available.
  void Resolve(const VariableStore& store);
  // The system variable a number stands for, or kCount.
  SystemVariable Which(int32_t n) const;
  int VariableNumber(SystemVariable v) const { return numbers_[static_cast<int>(v)]; }
  int DateVariable() const { return date_; }
  int YearVariable() const { return year_; }

  // The value of variable n with system variables computed; plain variables otherwise.
  int32_t Read(int32_t n, const VariableStore& store, const SystemVariableSource& source) const;

 private:
  std::array<int, static_cast<int>(SystemVariable::kCount)> numbers_{};
  int date_ = -1;
  int year_ = -1;
};

// A random number 0..9999 from the process-wide generator, without the bias of a plain modulus.
int RandomBelow10000();

}  // namespace qvx
