// The interface through which script statements reach the game. The interpreter (CExecScript) calls
// it; the game object implements it. Tests use a recording fake.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qvx {

// What a statement hands over besides its code and its count or value.
struct ScriptData {
  // The words the statement carries (values of a wait, a transition or a command; the block of a
  // choice). Exactly the words the record holds: never more than its length allows.
  std::span<const int32_t> values;
  // The text or name the statement carries (message text, script name, picture name), CP932 and
  // NUL-terminated; "" when the statement has none. Valid until the callback returns.
  const char* text = "";
};

// The value at `index`, or `fallback` when fewer values were given.
inline int32_t ScriptValueOr(std::span<const int32_t> values, size_t index, int32_t fallback) {
  return index < values.size() ? values[index] : fallback;
}

class CScriptCallBack {
 public:
  virtual ~CScriptCallBack() = default;

  // Messages (code 0x22220001..3: countOrValue = message number, text = the message, extra = cut-in
  // character), waits (0x22220004: countOrValue 1, values = {frames}), screen transitions
  // (0x22220005: countOrValue = count, values), choices (0x22220006: countOrValue = n + e + 4,
  // values = {n, e, n + e string indexes, choice id, default}), script changes (0x5556000A,
  // 0x55560016, 0x55560015: text = the script name) and commands (0x3333xxxx: countOrValue = word 3,
  // values = the words after it, text = the name for codes that carry one).
  virtual void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) = 0;
  // The name that precedes the next OnCommand of the same code (the voice command).
  virtual void OnCommandName(int32_t code, int32_t count, const char* name) = 0;
  // A system call: the command key and the evaluated arguments (at most 256).
  virtual void OnSystemCall(int32_t key, std::span<const int32_t> args) = 0;
  // A function call: the function id and the evaluated arguments (at most 256); returns its value.
  virtual int32_t OnFunction(int32_t id, std::span<const int32_t> args) = 0;

  // Variables. A number with the bit 0x8000 reads as the literal number - 0x8000.
  virtual int32_t GetVariable(int32_t number) = 0;
  // The same, with system variables resolved.
  virtual int32_t GetVariableOrSystem(int32_t number) = 0;
  virtual void SetVariable(int32_t number, int32_t value) = 0;

  // An error the interpreter recorded (CP932 text) and where: the script it was running, or the
  // layer's name before any script. The game keeps an error log of them; nothing by default.
  virtual void OnScriptError(std::string_view /*where*/, std::string_view /*text*/) {}
};

}  // namespace qvx
