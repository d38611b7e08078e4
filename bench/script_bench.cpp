// Interpreter throughput: records executed per second on an expression-heavy loop, with a native
// loop doing the same arithmetic on the same kind of variable store as the reference.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "script/exec_script.h"
#include "script/script_assembler.h"

namespace {

using namespace qvx;

class BenchGame : public CScriptCallBack {
 public:
  void OnCommand(int32_t, int32_t, const ScriptData&, int32_t) override {}
  void OnCommandName(int32_t, int32_t, const char*) override {}
  void OnSystemCall(int32_t, std::span<const int32_t>) override {}
  int32_t OnFunction(int32_t, std::span<const int32_t>) override { return 0; }
  int32_t GetVariable(int32_t number) override {
    if (number & 0x8000) return number - 0x8000;
    return number >= 0 && number < 1000 ? vars[static_cast<size_t>(number)] : 0;
  }
  int32_t GetVariableOrSystem(int32_t number) override { return GetVariable(number); }
  void SetVariable(int32_t number, int32_t value) override {
    if (number >= 0 && number < 1000) vars[static_cast<size_t>(number)] = value;
  }
  std::array<int32_t, 1000> vars{};
};

constexpr int kI = 150, kSum = 151, kX = 152, kY = 153;
constexpr int kIterations = 10000;

// while (i < 10000) { sum += i * 3 + i % 7; x = (sum ^ i) & 65535; y = (x > 1000) && (i != 5); i += 1; }
std::vector<uint8_t> ExpressionLoop() {
  ScriptAssembler s;
  s.While(s.Expression({Var(kI), Num(kIterations), ExprOp::kLess}), [&] {
    s.Statement(s.Expression(
        {Var(kSum), Var(kI), Num(3), ExprOp::kMul, Var(kI), Num(7), ExprOp::kMod, ExprOp::kAdd, ExprOp::kAddAssign}));
    s.Statement(
        s.Expression({Var(kX), Var(kSum), Var(kI), ExprOp::kBitXor, Num(65535), ExprOp::kBitAnd, ExprOp::kAssign}));
    s.Statement(s.Expression({Var(kY), Var(kX), Num(1000), ExprOp::kGreater, Var(kI), Num(5), ExprOp::kNotEqual,
                              ExprOp::kLogicalAnd, ExprOp::kAssign}));
    s.Statement(s.Expression({Var(kI), Num(1), ExprOp::kAddAssign}));
  });
  s.EndScene();
  return s.FinishFile();
}

void BM_ScriptExpressionLoop(benchmark::State& state) {
  BenchGame game;
  CExecScript exec(&game, 4096);
  std::vector<uint8_t> file = ExpressionLoop();
  exec.LoadFromBytes("spt\\bench.spt", file);
  int64_t records = 0;
  for (auto _ : state) {
    game.vars = {};
    exec.Rewind();
    int result = exec.Run();
    if (result != static_cast<int>(kCodeEndScene)) state.SkipWithError("the loop did not end");
    records += exec.GetLastRunSteps();
    benchmark::DoNotOptimize(game.vars[kSum]);
  }
  state.counters["statements/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptExpressionLoop)->Unit(benchmark::kMicrosecond);

// The same arithmetic written natively against the same variable store (through the callback).
void BM_NativeReferenceLoop(benchmark::State& state) {
  BenchGame game;
  CScriptCallBack& vars = game;
  for (auto _ : state) {
    game.vars = {};
    while (vars.GetVariable(kI) < kIterations) {
      int32_t i = vars.GetVariable(kI);
      vars.SetVariable(kSum, vars.GetVariable(kSum) + i * 3 + i % 7);
      vars.SetVariable(kX, (vars.GetVariable(kSum) ^ i) & 65535);
      vars.SetVariable(kY, (vars.GetVariable(kX) > 1000) && (i != 5));
      vars.SetVariable(kI, i + 1);
    }
    benchmark::DoNotOptimize(game.vars[kSum]);
  }
  // Counted in the interpreter's records (7 per iteration: loop head, block start, 4 statements, jump back).
  state.counters["statements/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations * 7, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NativeReferenceLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
