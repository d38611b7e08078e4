// The effect catalogue: one row for every effect id with what its start and finish need. A row names
// the class, the most parameters a start takes, the start rules (defaults, limits and state words,
// written as text and read at compile time), the total frames when the effect forces one, the
// parameters a start needs at least, who draws the layer picture and how the effect ends.
// CCommonEffect starts and finishes every effect by its row; docs/effects.md describes the same rows.
//
// Start rules, applied in the order written, each on the parameter array p1 .. p224:
//   pN=V      default: pN takes V when the script gave fewer than N parameters
//   pN..pM=V  the same default for pN to pM
//   pN>=V     lower limit, pN<=V upper limit (applied to given and default values alike)
//   pN:=V     state word: pN is set to V whatever the script gave (may lie beyond the limit); an
//             effect names every word it keeps in the record this way, so a start clears them and the
//             damaged-record tests reach them
// V is a sum of terms: an integer, W or H (the screen size), R (the radius that covers the screen,
// the integer square root of W * W + H * H / 4) or pK, each optionally multiplied or divided by an
// integer (`W/2`, `H*3/4`, `W-2*p2`, `p2+p4/2`); divisions truncate toward zero, left to right.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "effects/effect_layer.h"

namespace qvx {

// Who draws the layer picture before the effect's own drawing.
enum class PictureDrawing : uint8_t {
  kPlain,           // the effect system draws it
  kSelf,            // the effect draws it itself, or not at all
  kSelfWhenP6Zero,  // self while p6 is 0, plain otherwise
};

// What happens when the layer's counter reaches its total.
enum class FinishKind : uint8_t {
  kHold,            // nothing changes; the final state keeps drawing
  kReturnToIdle,    // effect id 0; a layer without a picture goes inactive
  kDisappear,       // effect id 0 and inactive, with or without a picture
  kSettleMove,      // destination := end destination, rectangle type 0 := type 1, effect id 0
  kHandOverToFill,  // effect id 54 with the colour of p[finishParameter] .. +2 moved into p2, p3, p4
  kIris,            // a fill of p6, p7, p8 when p4 <= 1, idle when p4 >= R, else hold
  kLoopElseIdle,    // counter 0 while p[finishParameter] != 0, else return to idle
  kLoopElseStop,    // counter 0 while p[finishParameter] != 0, else effect id 0
  kCounterToTotal,  // counter = total, then hold
};

namespace start_rule {

enum class Source : uint8_t { kWidth, kHeight, kCoverRadius, kParameter };

// (source x mul) / div.
struct Term {
  Source source = Source::kWidth;
  uint8_t parameter = 0;
  int16_t mul = 1;
  int16_t div = 1;
};

// constant + the terms.
struct Value {
  int32_t constant = 0;
  std::array<Term, 2> terms{};
  uint8_t termCount = 0;
};

enum class Kind : uint8_t { kDefault, kAtLeast, kAtMost, kSet };

struct Rule {
  Kind kind = Kind::kDefault;
  uint8_t parameter = 0;
  Value value;
};

inline constexpr int kMaxRules = 40;

}  // namespace start_rule

struct EffectCatalogueRow {
  int id = 0;
  std::string_view className;
  int max = 0;                 // parameters beyond this many are ignored
  std::string_view startText;  // the start rules as written
  PictureDrawing picture = PictureDrawing::kPlain;
  FinishKind finish = FinishKind::kHold;
  int finishParameter = 0;  // the loop switch or the first colour parameter
  int required = 0;         // fewer given: the start refuses and changes nothing
  int32_t forcedTotal = 0;  // non-zero: the total whatever p1 says
  int groupFrom = 0;        // non-zero: unless all `max` are given, pN.. from here take defaults
  std::array<start_rule::Rule, start_rule::kMaxRules> rules{};
  int ruleCount = 0;
  int lastStored = 0;  // the highest parameter a start writes (max, or a state word)
};

// Every row, in id order.
std::span<const EffectCatalogueRow> GetEffectCatalogue();
// The row of an effect id; null for an id outside 0..255 or without an effect.
const EffectCatalogueRow* FindEffectRow(int id);

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// The radius that covers the screen from its centre: the integer square root of W * W + H * H / 4.
int CoverRadius(ScreenSize screen);

// The parameters a start takes: p1 .. p224 after the script's values, the defaults, the limits and
// the state words of a row.
class EffectParameters {
 public:
  EffectParameters() = default;
  int32_t& operator[](int n) { return p_[Index(n)]; }
  int32_t operator[](int n) const { return p_[Index(n)]; }
  // The script gave parameter n (and the row takes it).
  bool Given(int n) const { return n >= 1 && n <= given_; }
  int GivenCount() const { return given_; }
  // Parameters 1 .. LastStored() go into the layer record.
  int LastStored() const { return lastStored_; }

  // Applies `row` to the script's `count` values; false (and nothing taken) when fewer than the
  // row's required count are given.
  bool Take(const EffectCatalogueRow& row, int count, const int32_t* values, ScreenSize screen);

 private:
  static size_t Index(int n) { return static_cast<size_t>(n < 0 ? 0 : (n > kMaxEffectParameters ? 0 : n)); }
  int32_t Evaluate(const start_rule::Value& value, ScreenSize screen) const;

  std::array<int32_t, kMaxEffectParameters + 1> p_{};
  int given_ = 0;
  int lastStored_ = 0;
};

}  // namespace qvx
