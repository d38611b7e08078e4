/*
 * Turns one compiled record into a short English description for trace lines. DescribeStatement
 * checks the length word first, then switches on the record class (word 1) and code (word 2), with
 * helpers formatting operands, hex codes and control names. FormatTraceLine puts the layer, script
 * and position in front of that description.
 */
#include "script/script_trace.h"

#include <cstdio>

#include "platform/text_codec.h"

namespace qvx {

namespace {

std::string Hex(uint32_t value) {
  char buffer[16];
  // The longest output, 0x and eight digits, needs 11 bytes with the terminator, so 16 always
  // fits.
  std::snprintf(buffer, sizeof buffer, "0x%08X", value);
  return buffer;
}

// Operand word 3 of the record when it has one.
std::string Operand(const ScriptImage& image, int position, int length, int word) {
  // A record too short to hold the requested word prints "?" instead of reading past its end.
  if (word >= length) return "?";
  uint32_t value = image.Word(position + word);
  if (value == kOperandExpression) return "(expression)";
  // A variable operand prints as its number once kOperandVariable is taken off; any other value
  // prints as a signed integer.
  if (IsVariableOperand(value)) return "var" + std::to_string(value - kOperandVariable);
  return std::to_string(static_cast<int32_t>(value));
}

const char* ControlName(uint32_t code) {
  switch (code) {
    case kCodeLabel:
      return "label";
    case kCodeIf:
      return "if";
    case kCodeElseIf:
      return "else if";
    case kCodeElse:
      return "else";
    case kCodeEndRestart:
      return "end (restart the control script)";
    case kCodeReturnScript:
      return "return from script";
    case kCodeReturn:
      return "return";
    case kCodeCase:
      return "case";
    case kCodeCall:
      return "call sub";
    case kCodeCallScript:
    case kCodeCallScriptAlt:
      return "call script";
    case kCodeEndTitle:
      return "end (title)";
    case kCodeEndScene:
      return "end of scene";
    case kCodeYield:
    case kCodeYieldAlt:
      return "yield";
    case kCodeLoop:
      return "loop";
    case kCodeJumpScript:
      return "jump to script";
    case kCodeJump:
      return "jump";
    case kCodeBlockStart:
      return "{";
    case kCodeBlockEnd:
      return "}";
    default:
      // Unknown control codes give null, so the caller prints the code in hex instead.
      return nullptr;
  }
}

}  // namespace

std::string DescribeStatement(const ScriptImage& image, int position) {
  if (!image.Contains(position)) return "end of script";
  int32_t length = image.SignedWord(position);
  // A non-positive length, or one that runs past the image, is reported before any other word is
  // read; the sum is widened to 64 bits so a huge length cannot wrap around.
  if (length <= 0 || static_cast<int64_t>(position) + length > image.GetCount()) return "damaged record";
  // Position 0 is named the header only after its length word has passed the check above.
  if (position == 0) return "header";
  // Class and code fall back to 0 when the record is too short to hold them.
  uint32_t recordClass = length > 1 ? image.Word(position + 1) : 0;
  uint32_t code = length > 2 ? image.Word(position + 2) : 0;
  switch (recordClass) {
    case kRecordClassNoOperation:
      return "no operation";
    case kRecordClassControl: {
      const char* name = ControlName(code);
      if (name == nullptr) return "control " + Hex(code);
      std::string text = name;
      if (code == kCodeCase || code == kCodeCall || code == kCodeJump)
        text += " " + Operand(image, position, length, 3);
      if (code == kCodeCallScript || code == kCodeCallScriptAlt || code == kCodeJumpScript) {
        const char* scriptName = nullptr;
        // The operand is a string-table index; when the lookup fails, the name is left out and
        // only the control name shows.
        if (length > 3 && image.String(image.SignedWord(position + 3), &scriptName) == TableLookup::kOk) {
          text += " ";
          text += Cp932ToUtf8(scriptName);
        }
      }
      return text;
    }
    case kRecordClassSystemCall:
      return "system call " + std::to_string(static_cast<int32_t>(code)) + " with " +
             Operand(image, position, length, 3) + " arguments";
    case kRecordClassFunction:
      return "function " + std::to_string(static_cast<int32_t>(code)) + " with " + Operand(image, position, length, 3) +
             " arguments";
    case kRecordClassExpression:
      return "expression";
    case kRecordClassMessage:
      switch (code) {
        case kCodeMessageKind1:
        case kCodeMessageKind2:
        case kCodeMessageKind3:
          // The kind shown is the code's distance from kCodeMessageKind1 plus one.
          return "message kind " + std::to_string(code - kCodeMessageKind1 + 1) + " number " +
                 Operand(image, position, length, kMessageNumberWord);
        case kCodeWait:
          return "wait " + Operand(image, position, length, 4);
        case kCodeTransition:
          return "screen transition";
        case kCodeChoice:
          return "choice of " + Operand(image, position, length, 3);
        default:
          return "message " + Hex(code);
      }
    case kRecordClassCommand:
      return "command " + Hex(code);
    default:
      return "record of class " + Hex(recordClass);
  }
}

std::string FormatTraceLine(const ScriptTraceEvent& event) {
  std::string line = "layer " + std::to_string(event.layer) + " " + Cp932ToUtf8(event.scriptName) + " @" +
                     std::to_string(event.position) + ": ";
  // Without an image, only the record code is shown, in hex.
  line += event.image != nullptr ? DescribeStatement(*event.image, event.position) : Hex(event.code);
  return line;
}

}  // namespace qvx
