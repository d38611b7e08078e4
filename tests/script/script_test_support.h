// Shared pieces of the script tests: a recording fake of the game's callback interface and helpers
// that load assembled scripts into an interpreter.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "script/exec_script.h"
#include "script/script_assembler.h"
#include "script/script_callback.h"

namespace qvx::testing {

struct RecordedCall {
  std::string kind;  // "command", "name", "system", "function"
  int32_t code = 0;
  int32_t countOrValue = 0;
  std::vector<int32_t> values;
  std::string text;
  int32_t extra = 0;
};

class RecordingCallback : public CScriptCallBack {
 public:
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override {
    calls.push_back({"command", code, countOrValue, {data.values.begin(), data.values.end()}, data.text, extra});
  }
  void OnCommandName(int32_t code, int32_t count, const char* name) override {
    calls.push_back({"name", code, count, {}, name, 0});
  }
  void OnSystemCall(int32_t key, std::span<const int32_t> args) override {
    calls.push_back({"system", key, static_cast<int32_t>(args.size()), {args.begin(), args.end()}, "", 0});
  }
  int32_t OnFunction(int32_t id, std::span<const int32_t> args) override {
    calls.push_back({"function", id, static_cast<int32_t>(args.size()), {args.begin(), args.end()}, "", 0});
    return functionResult;
  }
  int32_t GetVariable(int32_t number) override {
    if (number & 0x8000) return number - 0x8000;
    return number >= 0 && number < 1000 ? vars[static_cast<size_t>(number)] : 0;
  }
  int32_t GetVariableOrSystem(int32_t number) override {
    auto found = system.find(number);
    if (found != system.end()) return found->second;
    return GetVariable(number);
  }
  void SetVariable(int32_t number, int32_t value) override {
    if (number >= 0 && number < 1000) vars[static_cast<size_t>(number)] = value;
  }
  void OnScriptError(std::string_view where, std::string_view text) override {
    errors.push_back(std::string(where) + ": " + std::string(text));
  }

  std::array<int32_t, 1000> vars{};
  std::map<int32_t, int32_t> system;  // system variables by number
  std::vector<RecordedCall> calls;
  std::vector<std::string> errors;  // "where: text" of each recorded error
  int32_t functionResult = 0;
};

// Loads an assembled script (through the scrambled file form) into an interpreter.
inline void LoadAssembled(CExecScript& exec, const ScriptAssembler& script, const char* name = "spt\\test.spt") {
  std::vector<uint8_t> file = script.FinishFile();
  exec.LoadFromBytes(name, file);
}

// A fresh folder under the temporary folder, unique to this process and test.
inline std::filesystem::path MakeTestFolder(const std::string& prefix) {
  std::random_device random;
  return std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(random()) + std::to_string(random()));
}

// CP932 bytes of a UTF-8 literal (for comparing error texts).
inline std::string Cp932(const char* utf8) { return Utf8ToCp932(utf8).value_or("?"); }

}  // namespace qvx::testing
