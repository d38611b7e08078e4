// Statement tracing: an interpreter with a trace hook reports every record it executes (layer,
// script, position and what the record is) before executing it. The debugging option that prints
// them (--trace-script) installs a hook that writes FormatTraceLine to the log.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_format.h"

namespace qvx {

struct ScriptTraceEvent {
  int layer = 0;                // the interpreter's layer (0 control .. 3 sub-sub; -1 back script)
  const char* scriptName = "";  // the loaded file name (CP932)
  int position = 0;             // position of the record
  int length = 0;               // its length word
  uint32_t recordClass = 0;
  uint32_t code = 0;
  const ScriptImage* image = nullptr;  // the words, for DescribeStatement
};

class ScriptTraceHook {
 public:
  virtual ~ScriptTraceHook() = default;
  virtual void OnStatement(const ScriptTraceEvent& event) = 0;
};

// A short English description of the record at a position ("if", "call sub 3", "message 12 text 4",
// "command 0x33330015 (layer 2, bg01)"). Reads only words inside the record.
std::string DescribeStatement(const ScriptImage& image, int position);

// One line: "layer 1 spt\a.spt @120: if" (the script name converted to UTF-8).
std::string FormatTraceLine(const ScriptTraceEvent& event);

}  // namespace qvx
