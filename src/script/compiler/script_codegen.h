// Code generation: the syntax tree of a qvx script (script_syntax.h) to a compiled script, through
// the statement-level assembler (script_assembler.h). Names of variables, functions, system
// commands and scripts come from the project (ScriptSymbols); labels, subroutines and scene entries
// are the script's own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/script_syntax.h"
#include "script/compiler/source_text.h"

namespace qvx {

// What a script may refer to by name. All names are UTF-8 except the script names, which are CP932
// (as they are stored in the script).
struct ScriptSymbols {
  std::map<std::string, int> variables;
  std::map<std::string, int> functions;  // function id (position in "spt\function.xtx" / 2)
  std::map<std::string, int> commands;   // system command key (position in "spt\command.xtx" / 2)
  // When set, call_script and jump_script may only name these scripts.
  bool checkScriptNames = false;
  std::set<std::string> scripts;
};

struct CompiledScript {
  std::vector<uint32_t> words;            // the plain words
  std::vector<uint8_t> file;              // the stored (scrambled) file
  std::vector<std::string> subroutines;   // names by entry-table index
  std::vector<std::string> sceneEntries;  // names by scene entry number (entry index - base)
};

// True when a CP932 script name is one file name inside "spt" (no '\', '/' or ':' outside
// double-byte characters, not "." or ".."): the names call_script and jump_script accept.
bool IsPlainScriptName(std::string_view name);

// Compiles a parsed script. On failure `errors` holds every problem found (file:line:column).
bool CompileScriptSyntax(const ScriptSyntax& syntax, const std::string& fileName, const ScriptSymbols& symbols,
                         CompiledScript* out, CompileErrors* errors);

// Parses and compiles UTF-8 source text.
bool CompileScriptSource(std::string_view source, const std::string& fileName, const ScriptSymbols& symbols,
                         CompiledScript* out, CompileErrors* errors);

}  // namespace qvx
