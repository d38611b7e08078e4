// Operand and expression evaluation. An operand is one word (a variable, a literal, a constant, a
// wide-value slot or a raw word) or an expression: 0xA0000000, a token count t and t tokens in
// reverse Polish order. The evaluator keeps the value stack (encoded operand words) and the wide
// values: results outside -32767..32767 live in the slot of their stack position and are pushed as a
// reference to it.
#pragma once

#include <array>
#include <cstdint>

#include "script/script_callback.h"
#include "script/script_error.h"
#include "script/script_format.h"

namespace qvx {

class ScriptExpressionEvaluator {
 public:
  static constexpr int kStackSlots = 256;
  static constexpr int kMaxStackEntries = 255;  // a push that would make 256 fails
  static constexpr int32_t kMaxNarrowValue = 32767;

  // The value of the operand at `position`. No word at or past `end` is read. *length receives the
  // words the operand occupies (1, or t + 2 for an expression); 0 when the operand does not fit
  // before `end` (an error is recorded and the value is 0). Errors inside an expression are recorded
  // and give 0, as the script texts say.
  int32_t Evaluate(const ScriptImage& image, int64_t position, int64_t end, CScriptCallBack& callback,
                   ScriptErrorRecord& errors, int* length);

  int32_t GetWideValue(int slot) const {
    return slot >= 0 && slot < kStackSlots ? wide_[static_cast<size_t>(slot)] : 0;
  }

 private:
  struct Context;
  int32_t EvaluateSingle(Context& context, uint32_t word);
  int32_t EvaluateTokens(Context& context, int64_t first, int32_t tokens);
  int32_t ValueOf(Context& context, uint32_t entry);
  bool Push(Context& context, int* depth, int64_t value);

  std::array<uint32_t, kStackSlots> stack_{};
  std::array<int32_t, kStackSlots> wide_{};
};

}  // namespace qvx
