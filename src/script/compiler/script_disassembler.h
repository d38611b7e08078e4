// The disassembler: a compiled script back to qvx script source. It reads the script with the
// engine's own reader (ScriptImage) and prints the structured statements (if chains, while loops,
// choices with their case blocks) where the records have the shape the compiler gives them, and the
// low-level forms (record, data, goto @N, rpn( )) everywhere else, so that compiling the listing
// gives the same records again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/compiler/script_codegen.h"

namespace qvx {

struct Disassembly {
  std::string source;  // UTF-8 script source
  // Things the listing cannot carry exactly (a damaged record, an entry inside a record, a header
  // that is not the compiler's). The disassembler compiles its own listing to check: when there are
  // no notes, compiling the listing gives the very same words. Empty for every script the compiler
  // made.
  std::vector<std::string> notes;
};

// `symbols` (may be null) gives names to variables, functions and system commands.
Disassembly DisassembleScriptWords(std::span<const uint32_t> words, const ScriptSymbols* symbols);
Disassembly DisassembleScriptFile(std::span<const uint8_t> fileBytes, const ScriptSymbols* symbols);

}  // namespace qvx
