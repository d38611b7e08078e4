// The scrambling of compiled script files. Word i of a file is stored as
//   stored_i = (plain_i - i * B) XOR (K + i * A)
// and read back as plain_i = (stored_i XOR (K + i * A)) + i * B, all in 32-bit arithmetic with
// wrap-around. The engine and the script compiler share these three constants; scripts compiled
// with other values read as damaged.
#pragma once

#include <cstdint>

namespace qvx {

constexpr uint32_t kScriptScrambleKey = 0x5A3C96E1u;         // K: key of word 0
constexpr uint32_t kScriptScrambleKeyStep = 0x2F1B7D43u;     // A: added to the key per word
constexpr uint32_t kScriptScrambleOffsetStep = 0x61C88647u;  // B: added to the offset per word

constexpr uint32_t ScriptScrambleKey(uint32_t index) { return kScriptScrambleKey + index * kScriptScrambleKeyStep; }

constexpr uint32_t ScriptScrambleOffset(uint32_t index) { return index * kScriptScrambleOffsetStep; }

constexpr uint32_t UnscrambleScriptWord(uint32_t stored, uint32_t index) {
  return (stored ^ ScriptScrambleKey(index)) + ScriptScrambleOffset(index);
}

constexpr uint32_t ScrambleScriptWord(uint32_t plain, uint32_t index) {
  return (plain - ScriptScrambleOffset(index)) ^ ScriptScrambleKey(index);
}

}  // namespace qvx
