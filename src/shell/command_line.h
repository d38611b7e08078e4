// The qvx command line: `qvx [options] [GAME_DIR]`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace qvx {

// The random seed of a headless run that gives no --seed and whose game asks for a seed from the time.
constexpr uint32_t kHeadlessRandomSeed = 1;

struct CommandLine {
  std::string gameFolder = ".";
  bool headless = false;
  int64_t frames = 0;  // 0: until the window closes
  bool help = false;
  bool integerScale = false;               // scale the window by whole numbers only
  bool traceScript = false;                // print every statement the interpreters execute
  std::string inputFile;                   // scripted input (headless)
  std::vector<std::string> shots;          // "N:PATH.png" (headless)
  std::string dumpStatePath;               // JSON of the game state, written at exit
  std::string profilePath;                 // JSON of the start-up phases and frame parts, written at exit
  std::optional<LocalDateTime> localTime;  // the virtual clock's date and time at the start (headless)
  std::optional<uint32_t> randomSeed;      // --seed: the random generator's seed for the run
};

struct CommandLineResult {
  bool ok = true;
  std::string error;  // set when !ok
  CommandLine options;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
// A decimal seed 0..4294967295 without sign or spaces.
bool ParseSeedOption(const std::string& text, uint32_t* out);
// "YYYY-MM-DD" (midnight) or "YYYY-MM-DDTHH:MM:SS"; false for any other form or a date or time that
// does not exist.
bool ParseLocalTimeOption(const std::string& text, LocalDateTime* out);
std::string UsageText();

}  // namespace qvx
