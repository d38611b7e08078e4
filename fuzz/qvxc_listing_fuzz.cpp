// Fuzz target: the script compiler and the disassembler together. The input is taken twice: as
// source text (compiled when it compiles) and as the plain words of a compiled script. Every
// listing the disassembler prints must compile again; when it has no notes it must give the same
// words back and list the same way a second time. Any difference aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/game_project.h"
#include "script/compiler/script_codegen.h"
#include "script/compiler/script_disassembler.h"

namespace {

using namespace qvx;

const ScriptSymbols& Symbols() {
  static const ScriptSymbols symbols = [] {
    GameProject project;
    CompileErrors errors;
    ParseGameProject("script main\nvar 10 x\nvar 11 y\nvar 150 score\nfunction layer\ncommand selectplace\n",
                     "fuzz.qvp", &project, &errors);
    ScriptSymbols made = MakeProjectSymbols(project);
    made.checkScriptNames = false;
    return made;
  }();
  return symbols;
}

void CheckListing(const std::vector<uint32_t>& words) {
  Disassembly first = DisassembleScriptWords(words, &Symbols());
  CompiledScript compiled;
  CompileErrors errors;
  if (!CompileScriptSource(first.source, "listing.qvs", Symbols(), &compiled, &errors)) std::abort();
  if (!first.notes.empty()) return;
  if (compiled.words != words) std::abort();
  if (DisassembleScriptWords(compiled.words, &Symbols()).source != first.source) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CompiledScript compiled;
  CompileErrors errors;
  if (CompileScriptSource(text, "fuzz.qvs", Symbols(), &compiled, &errors)) CheckListing(compiled.words);

  std::vector<uint32_t> words(size / 4);
  if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
  CheckListing(words);
  return 0;
}
