// Helpers of the qvxc tests: compiling sources with a small project, and running the result in the
// interpreter with the recording callback.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/compiler/game_project.h"
#include "script/compiler/script_codegen.h"
#include "script/compiler/script_disassembler.h"
#include "script/exec_script.h"
#include "script_test_support.h"

namespace qvx::testing {

// A project that declares a few names for the tests.
constexpr char kTestProject[] = R"(
script main
script other
var 10 x
var 11 y
var 12 z
var 150 score = 5
var 20 残り日数
function stopf5
function layer
function notice
command selectplace
command printmovie
)";

inline ScriptSymbols TestSymbols() {
  GameProject project;
  CompileErrors errors;
  EXPECT_TRUE(ParseGameProject(kTestProject, "test.qvp", &project, &errors));
  return MakeProjectSymbols(project);
}

inline std::string FormatErrors(const CompileErrors& errors) {
  std::string text;
  for (const CompileError& error : errors) text += error.Format() + "\n";
  return text;
}

// Compiles a UTF-8 source; a failure fails the test with the messages.
inline CompiledScript CompileOrFail(const std::string& source, const ScriptSymbols& symbols = TestSymbols()) {
  CompiledScript compiled;
  CompileErrors errors;
  bool ok = CompileScriptSource(source, "test.qvs", symbols, &compiled, &errors);
  EXPECT_TRUE(ok) << FormatErrors(errors) << "in:\n" << source;
  return compiled;
}

// The errors of a source that must not compile.
inline CompileErrors CompileErrorsOf(const std::string& source, const ScriptSymbols& symbols = TestSymbols()) {
  CompiledScript compiled;
  CompileErrors errors;
  EXPECT_FALSE(CompileScriptSource(source, "test.qvs", symbols, &compiled, &errors)) << source;
  return errors;
}

// An interpreter with a compiled script loaded and its recording callback.
struct CompiledRun {
  RecordingCallback callback;
  CExecScript exec{&callback};

  explicit CompiledRun(const std::string& source, const ScriptSymbols& symbols = TestSymbols()) {
    CompiledScript compiled = CompileOrFail(source, symbols);
    exec.LoadFromBytes("spt\\test.spt", compiled.file);
  }
  int Run() { return exec.Run(-1); }
  // Runs until the script ends or stops, answering choices with `choose` (1-based) when given.
  void RunToEnd(int choose = 0) {
    for (int guard = 0; guard < 1000; ++guard) {
      int result = exec.Run(-1);
      if (result == kRunEnded || result == kRunStopped) return;
      if (result == kRunChoice && choose > 0) {
        int next = exec.JumpToCase(choose);
        if (next >= 0) exec.SetPosition(next);
      }
    }
    ADD_FAILURE() << "script did not end";
  }
};

}  // namespace qvx::testing
