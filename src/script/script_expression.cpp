/*
 * Evaluates one operand at a position in a script image and reports how many words it used. A
 * plain word is resolved directly. An expression word is followed by a token count and that many
 * reverse-Polish tokens, which run on a fixed stack. Stack entries are operand words themselves:
 * operands are pushed unread, and computed results are pushed as short-literal words or as
 * references to wide_ slots. Operators therefore read every entry through ValueOf, and assignment
 * can check whether its left entry is a variable. Any error is recorded and the evaluation returns
 * 0.
 */
#include "script/script_expression.h"

namespace qvx {

// Bundles the image, the callback and the error record for one Evaluate call.
struct ScriptExpressionEvaluator::Context {
  const ScriptImage& image;
  CScriptCallBack& callback;
  ScriptErrorRecord& errors;
};

namespace {

// 32-bit wrap-around of a 64-bit intermediate.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// For example, 0x9000FFFE gives -2.
int32_t SignedLow16(uint32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word & 0xFFFF)); }

bool IsLiteral(uint32_t word) { return word >= kOperandLiteral && word <= kOperandLiteral + kMaxLiteral; }

int32_t Arithmetic(char op, int32_t left, int32_t right) {
  int64_t l = left;
  int64_t r = right;
  switch (op) {
    case '+':
      return Wrap(l + r);
    case '-':
      return Wrap(l - r);
    case '*':
      return Wrap(l * r);
    case '/':
      // The 64-bit intermediate also covers INT32_MIN / -1: the quotient 2147483648 wraps back to
      // INT32_MIN instead of overflowing.
      return Wrap(l / (r == 0 ? 1 : r));  // a divisor of 0 counts as 1
    case '%':
      return Wrap(l % (r == 0 ? 1 : r));
    case '&':
      return left & right;
    case '|':
      return left | right;
    case '^':
      return left ^ right;
    default:
      return 0;
  }
}

bool IsArithmetic(uint32_t character) {
  switch (character) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '&':
    case '|':
    case '^':
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t ScriptExpressionEvaluator::Evaluate(const ScriptImage& image, int64_t position, int64_t end,
                                            CScriptCallBack& callback, ScriptErrorRecord& errors, int* length) {
  Context context{image, callback, errors};
  *length = 0;
  // Clamping to the image's word count means a record end past the image cannot lead to reads
  // beyond it.
  if (end > image.GetCount()) end = image.GetCount();
  if (position < 0 || position >= end) {
    errors.RecordFormat("operand at %lld lies outside its record", static_cast<long long>(position));
    return 0;
  }
  uint32_t word = image.Word(position);
  if (word != kOperandExpression) {
    *length = 1;
    return EvaluateSingle(context, word);
  }
  // The count is read only when it lies inside the record; otherwise -1 sends it to the error
  // below.
  int64_t tokens = position + 1 < end ? image.SignedWord(position + 1) : -1;
  // For example, at position 10 with end 20, a count of 7 needs words up to 19, which fits, and
  // the length becomes 9.
  if (tokens < 0 || position + 2 + tokens > end) {
    errors.RecordFormat("expression at %lld runs past its record", static_cast<long long>(position));
    return 0;
  }
  *length = static_cast<int>(tokens + 2);
  return EvaluateTokens(context, position + 2, static_cast<int32_t>(tokens));
}

int32_t ScriptExpressionEvaluator::EvaluateSingle(Context& context, uint32_t word) {
  uint32_t prefix = word & 0xFF000000;
  // Any word in this range is read as a variable, using its low 16 bits, with system variables
  // resolved.
  if (word >= 0x80000000 && word <= 0x8FFFFFFF) {
    return context.callback.GetVariableOrSystem(static_cast<int32_t>(word & 0xFFFF));
  }
  if (prefix == kOperandConstant || prefix == kOperandWide) return ValueOf(context, word);
  if (word >= 0x90000000 && word <= 0x9FFFFFFF) return SignedLow16(word);
  // 0xC0000000 to 0xDFFFFFFF (raw values for commands) and anything else pass unchanged.
  return static_cast<int32_t>(word);
}

int32_t ScriptExpressionEvaluator::ValueOf(Context& context, uint32_t entry) {
  if (IsVariableOperand(entry)) {
    int32_t number = static_cast<int32_t>(entry - kOperandVariable);
    // Numbers above 99 are read plainly; 99 and below go through GetVariableOrSystem.
    return number > 99 ? context.callback.GetVariable(number) : context.callback.GetVariableOrSystem(number);
  }
  if (IsLiteral(entry)) return static_cast<int32_t>(entry - kOperandLiteral);
  uint32_t prefix = entry & 0xFF000000;
  uint32_t index = entry & kOperandIndexMask;
  if (prefix == kOperandConstant) {
    int32_t value = 0;
    TableLookup result = context.image.Constant(index, &value);
    if (result != TableLookup::kOk) {
      context.errors.RecordFormat("constant %u: %s", index, DescribeTableLookup(result));
      return 0;
    }
    return value;
  }
  if (prefix == kOperandWide) {
    // A wide reference indexes wide_, so its index must stay below the stack size.
    if (index >= static_cast<uint32_t>(kStackSlots)) {
      context.errors.RecordFormat("wide-value slot %u is outside the %d slots", index, kStackSlots);
      return 0;
    }
    return wide_[index];
  }
  if (entry >= 0x90000000 && entry <= 0x9FFFFFFF) return SignedLow16(entry);
  context.errors.Record(kErrorNotAValue);
  return 0;
}

// A result in the narrow range goes inline as a short word. Any other result is kept in wide_ at
// the same slot index and referenced from the stack. For example, 100000 pushed at depth 2 sets
// wide_[2] and stores kOperandWide + 2. Since the slot is the stack position itself, a wide value
// lasts until that position is pushed again.
bool ScriptExpressionEvaluator::Push(Context& context, int* depth, int64_t value) {
  if (*depth + 1 > kMaxStackEntries) {
    context.errors.Record(kErrorExpressionTooComplex);
    return false;
  }
  int32_t wrapped = Wrap(value);
  size_t slot = static_cast<size_t>(*depth);
  if (wrapped >= -kMaxNarrowValue && wrapped <= kMaxNarrowValue) {
    stack_[slot] = kOperandShort | (static_cast<uint32_t>(wrapped) & 0xFFFF);
  } else {
    wide_[slot] = wrapped;
    stack_[slot] = kOperandWide + static_cast<uint32_t>(slot);
  }
  ++*depth;
  return true;
}

int32_t ScriptExpressionEvaluator::EvaluateTokens(Context& context, int64_t first, int32_t tokens) {
  int depth = 0;
  ScriptErrorRecord& errors = context.errors;
  CScriptCallBack& callback = context.callback;
  for (int32_t i = 0; i < tokens; ++i) {
    uint32_t token = context.image.Word(first + i);
    // Operands are pushed unread, so a variable is read only when an operator uses it, and it sees
    // assignments made earlier in the same expression.
    if (token >= 0x80000000 && token <= 0x9FFFFFFF) {
      if (depth + 1 > kMaxStackEntries) {
        errors.Record(kErrorExpressionTooComplex);
        return 0;
      }
      stack_[static_cast<size_t>(depth++)] = token;
      continue;
    }
    if (token < 0xA0000000 || token > 0xAFFFFFFF) {
      errors.Record(kErrorBadToken);
      return 0;
    }
    int operatorClass = static_cast<int>((token >> 24) & 0x0F);
    uint32_t character = token & 0x00FFFFFF;
    // Checks the operator's character and operand count; records the error and ends the evaluation.
    auto need = [&](bool known, const char* badOperator, int operands, const char* missing) {
      if (!known) {
        errors.Record(badOperator);
        return false;
      }
      if (depth < operands) {
        errors.Record(missing);
        return false;
      }
      return true;
    };
    // Both references are clamped to slot 0 when the stack is too shallow. need() rejects such
    // cases before either is used.
    uint32_t& top = stack_[static_cast<size_t>(depth > 0 ? depth - 1 : 0)];
    uint32_t& left = stack_[static_cast<size_t>(depth > 1 ? depth - 2 : 0)];
    switch (operatorClass) {
      case kOperatorClassPlain: {
        bool known = character == '=' || character == '!' || IsArithmetic(character);
        if (character == '!') {
          if (!need(known, kErrorBadOperatorPlain, 1, kErrorUnaryMissingOperand)) return 0;
          int32_t value = ValueOf(context, top);
          // On a variable, '!' writes the negation back and leaves the variable reference as the
          // result. For example, a variable holding 3 becomes 0. On a value, it replaces the entry
          // with 1 or 0.
          if (IsVariableOperand(top)) {
            callback.SetVariable(static_cast<int32_t>(top - kOperandVariable), value == 0 ? 1 : 0);
          } else {
            --depth;
            Push(context, &depth, value == 0 ? 1 : 0);
          }
          break;
        }
        if (!need(known, kErrorBadOperatorPlain, 2, kErrorAssignMissingOperand)) return 0;
        // Plain '=' stores the right value into the left variable, popping only the right operand.
        if (character == '=') {
          if (!IsVariableOperand(left)) {
            errors.Record(kErrorAssignToNonVariable);
            return 0;
          }
          int32_t value = ValueOf(context, top);
          callback.SetVariable(static_cast<int32_t>(left - kOperandVariable), value);
          --depth;  // the variable reference stays as the result
          break;
        }
        int32_t l = ValueOf(context, left);
        int32_t r = ValueOf(context, top);
        depth -= 2;
        Push(context, &depth, Arithmetic(static_cast<char>(character), l, r));
        break;
      }
      case kOperatorClassCompound: {
        bool known = character == '=' || character == '!' || IsArithmetic(character);
        if (!need(known, kErrorBadOperatorCompound, 2, kErrorAssignMissingOperand)) return 0;
        // In the compound class, '=' is an equality test that pushes 1 or 0; it is not an
        // assignment.
        if (character == '=') {
          int32_t l = ValueOf(context, left);
          int32_t r = ValueOf(context, top);
          depth -= 2;
          Push(context, &depth, l == r ? 1 : 0);
          break;
        }
        if (!IsVariableOperand(left)) {
          errors.Record(kErrorAssignToNonVariable);
          return 0;
        }
        int32_t number = static_cast<int32_t>(left - kOperandVariable);
        int32_t r = ValueOf(context, top);
        // Compound '!' stores the negation of the right value. The other compound operators apply
        // the arithmetic to the variable's current value and the right value, then store the
        // result.
        int32_t result =
            character == '!' ? (r == 0 ? 1 : 0) : Arithmetic(static_cast<char>(character), ValueOf(context, left), r);
        callback.SetVariable(number, result);
        --depth;  // the variable reference stays as the result
        break;
      }
      case kOperatorClassLogical: {
        bool known = character == '&' || character == '|' || character == '^' || character == '=';
        if (!need(known, kErrorBadOperatorLogical, 2, kErrorLogicalMissingOperand)) return 0;
        int32_t l = ValueOf(context, left);
        int32_t r = ValueOf(context, top);
        bool a = l != 0;
        bool b = r != 0;
        // Logical '=' compares the raw values, not their truth. For example, 2 and 3 give 0 even
        // though both are nonzero.
        bool result = character == '&'   ? (a && b)
                      : character == '|' ? (a || b)
                      : character == '^' ? (a != b)
                                         : (l == r);
        depth -= 2;
        Push(context, &depth, result ? 1 : 0);
        break;
      }
      case kOperatorClassOrder: {
        bool known = character == '<' || character == '>';
        if (!need(known, kErrorBadOperatorOrder, 2, kErrorOrderMissingOperand)) return 0;
        int32_t l = ValueOf(context, left);
        int32_t r = ValueOf(context, top);
        depth -= 2;
        Push(context, &depth, (character == '<' ? l < r : l > r) ? 1 : 0);
        break;
      }
      case kOperatorClassCompare: {
        bool known = character == '!' || character == '<' || character == '=' || character == '>';
        if (!need(known, kErrorBadOperatorCompare, 2, kErrorCompareMissingOperand)) return 0;
        int32_t l = ValueOf(context, left);
        int32_t r = ValueOf(context, top);
        // The compare class holds the inclusive and inequality tests: '!' means !=, '<' means <=,
        // '=' means ==, and '>' means >=.
        bool result = character == '!' ? l != r : character == '<' ? l <= r : character == '=' ? l == r : l >= r;
        depth -= 2;
        Push(context, &depth, result ? 1 : 0);
        break;
      }
      default:
        errors.Record(kErrorUnknownOperatorClass);
        return 0;
    }
  }
  // A variable left on the stack by an assignment is read here, so its new value is the result.
  if (depth == 1) return ValueOf(context, stack_[0]);
  if (depth == 0) return 0;  // an empty expression
  errors.Record(kErrorStackUnbalanced);
  return 0;
}

}  // namespace qvx
