// The qvx command line: `qvx [options] [GAME_DIR]`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct CommandLine {
  std::string gameFolder = ".";
  bool headless = false;
  int64_t frames = 0;  // 0: until the window closes
  bool help = false;
  bool integerScale = false;
  bool traceScript = false;             // print every statement the interpreters execute            // scale the window by whole numbers only
  std::string inputFile;                // scripted input (headless)
  std::vector<std::string> shots;       // "N:PATH.png" (headless)
  std::string dumpStatePath;            // JSON of the game state, written at exit
};

struct CommandLineResult {
  bool ok = true;
  std::string error;  // set when !ok
  CommandLine options;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace qvx
