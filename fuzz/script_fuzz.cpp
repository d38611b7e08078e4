// Fuzz target: arbitrary words loaded as a compiled script and run with a step budget, together
// with the position searches and the restoring of a saved call stack. The input is the script's
// plain words (little-endian); the target scrambles them so that loading unscrambles them again.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "script/exec_script.h"

namespace {

using namespace qvx;

// A game that touches every value and text it is handed, so a bad span or pointer shows up.
class FuzzGame : public CScriptCallBack {
 public:
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override {
    Touch(int64_t{code} + countOrValue + extra, data.values, data.text);
  }
  void OnCommandName(int32_t code, int32_t count, const char* name) override { Touch(int64_t{code} + count, {}, name); }
  void OnSystemCall(int32_t key, std::span<const int32_t> args) override { Touch(key, args, ""); }
  int32_t OnFunction(int32_t id, std::span<const int32_t> args) override {
    Touch(id, args, "");
    return static_cast<int32_t>(sum_);
  }
  int32_t GetVariable(int32_t number) override {
    if (number & 0x8000) return number - 0x8000;
    return number >= 0 && number < 1000 ? vars_[static_cast<size_t>(number)] : 0;
  }
  int32_t GetVariableOrSystem(int32_t number) override { return GetVariable(number); }
  void SetVariable(int32_t number, int32_t value) override {
    if (number >= 0 && number < 1000) vars_[static_cast<size_t>(number)] = value;
  }

 private:
  void Touch(int64_t value, std::span<const int32_t> values, const char* text) {
    sum_ += value;
    for (int32_t v : values) sum_ += v;
    sum_ += static_cast<int64_t>(std::strlen(text));
  }
  int32_t vars_[1000] = {};
  int64_t sum_ = 0;
};

constexpr int64_t kBudget = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::fuzz::Quiet();
  if (size > (1u << 20)) return 0;
  std::vector<uint32_t> words(size / 4);
  if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
  std::vector<uint8_t> file = ScrambleScriptWords(words);

  FuzzGame game;
  CExecScript exec(&game, 256);
  exec.LoadFromBytes("spt\\fuzz.spt", file);

  for (int turn = 0; turn < 8; ++turn) {
    int result = exec.Run(-1, kBudget);
    if (result == kRunChoice) {
      int next = exec.JumpToCase(turn);
      if (next >= 0) exec.SetPosition(next);
    } else if (result == static_cast<int>(kCodeReturnScript) || result == static_cast<int>(kCodeEndRestart) ||
               result == static_cast<int>(kCodeEndTitle)) {
      exec.Rewind();
      break;
    } else if (result == kRunEnded || result == kRunStopped) {
      break;
    }
  }

  // The position searches a restored game uses.
  int32_t key = words.empty() ? 0 : static_cast<int32_t>(words.back());
  exec.FindMessage(key);
  exec.FindChoice(key);
  exec.JumpToEntry(key & 0xFF);
  exec.JumpToCase(key);
  exec.ResumeAfterSystemCall();
  exec.ResumeAfterScriptCall();

  // A saved state made of the input's own words.
  ExecScriptState state;
  state.position = words.size() > 1 ? static_cast<int32_t>(words[1]) : 0;
  state.depth = words.size() > 2 ? static_cast<int32_t>(words[2] % 300) : 0;
  for (size_t i = 0; i < state.callStack.size() && i < words.size(); ++i) {
    state.callStack[i] = static_cast<int32_t>(words[words.size() - 1 - i] % 64);
  }
  state.systemResume = key % 8;
  state.scriptResume = key % 5;
  exec.RestoreState(state);
  exec.RestoreCallStack();
  exec.Run(-1, kBudget);

  // Operands anywhere in the script.
  for (int position = 0; position < exec.GetCount() && position < 64; position += 7) {
    int length = 0;
    exec.Evaluate(position, &length);
  }
  return 0;
}
