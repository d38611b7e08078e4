#include "shell/command_line.h"

#include <charconv>
#include <cstdio>

namespace qvx {
namespace {

bool ParseCount(const std::string& text, int64_t* out) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return false;
  *out = value;
  return true;
}

// Exactly `digits` decimal digits at text[at].
bool ReadDigits(const std::string& text, size_t at, size_t digits, int* out) {
  if (at + digits > text.size()) return false;
  int value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *out = value;
  return true;
}

}  // namespace

bool ParseSeedOption(const std::string& text, uint32_t* out) {
  uint32_t value = 0;
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *out = value;
  return true;
}

bool ParseLocalTimeOption(const std::string& text, LocalDateTime* out) {
  LocalDateTime at;
  if (text.size() != 10 && text.size() != 19) return false;
  if (!ReadDigits(text, 0, 4, &at.year) || text[4] != '-' || !ReadDigits(text, 5, 2, &at.month) || text[7] != '-' ||
      !ReadDigits(text, 8, 2, &at.day)) {
    return false;
  }
  if (text.size() == 19 &&
      (text[10] != 'T' || !ReadDigits(text, 11, 2, &at.hour) || text[13] != ':' ||
       !ReadDigits(text, 14, 2, &at.minute) || text[16] != ':' || !ReadDigits(text, 17, 2, &at.second))) {
    return false;
  }
  if (!IsValidLocalDateTime(at)) return false;
  *out = at;
  return true;
}

std::string UsageText() {
  const LocalDateTime& start = VirtualClock::kDefaultLocalTime;
  char defaultTime[64];
  std::snprintf(defaultTime, sizeof defaultTime, "%04d-%02d-%02dT%02d:%02d:%02d", start.year, start.month, start.day,
                start.hour, start.minute, start.second);
  return "usage: qvx [options] [GAME_DIR]\n"
         "Plays the game in GAME_DIR (default: the current folder).\n"
         "\n"
         "options:\n"
         "  --headless     run without a display (virtual clock, no window)\n"
         "  --frames N     stop after N frames, closing the game normally\n"
         "  --input FILE   feed scripted input (headless; format in docs/headless-runs.md)\n"
         "  --shot N:FILE.png\n"
         "                 save the presented screen after frame N as PNG (headless; repeatable)\n"
         "  --dump-state FILE\n"
         "                 write a JSON summary of the game state when the game ends\n"
         "  --local-time YYYY-MM-DD[THH:MM:SS]\n"
         "                 the local date and time the virtual clock starts at (headless;\n"
         "                 default " +
         std::string(defaultTime) +
         ")\n"
         "  --seed N       seed the random generator with N (0 to 4294967295); a headless run\n"
         "                 without it uses seed " +
         std::to_string(kHeadlessRandomSeed) +
         " where the game asks for a seed from the time\n"
         "  --profile FILE write the start-up phases and the frame parts' times (JSON) at exit\n"
         "                 and a one-line summary on stderr (docs/profile.md)\n"
         "  --trace-script print each script statement as it runs (layer, script, position, what)\n"
         "  --integer-scale\n"
         "                 scale the game screen by whole numbers only\n"
         "  -h, --help     show this text\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  bool folderSeen = false;
  auto fail = [&](std::string message) {
    result.ok = false;
    result.error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      result.options.help = true;
    } else if (arg == "--trace-script") {
      result.options.traceScript = true;
    } else if (arg == "--integer-scale") {
      result.options.integerScale = true;
    } else if (arg == "--headless") {
      result.options.headless = true;
    } else if (arg == "--frames") {
      if (i + 1 >= args.size()) return fail("--frames needs a number of frames");
      if (!ParseCount(args[++i], &result.options.frames))
        return fail("--frames needs a positive whole number, not '" + args[i] + "'");
    } else if (arg == "--input" || arg == "--shot" || arg == "--dump-state" || arg == "--profile") {
      if (i + 1 >= args.size()) return fail(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--input") {
        result.options.inputFile = value;
      } else if (arg == "--shot") {
        size_t colon = value.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) {
          return fail("--shot takes FRAME:FILE.png, not '" + value + "'");
        }
        result.options.shots.push_back(value);
      } else if (arg == "--profile") {
        result.options.profilePath = value;
      } else {
        result.options.dumpStatePath = value;
      }
    } else if (arg == "--local-time") {
      if (i + 1 >= args.size()) return fail("--local-time needs a date");
      LocalDateTime at;
      if (!ParseLocalTimeOption(args[++i], &at)) {
        return fail("--local-time takes YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS of a real date, not '" + args[i] + "'");
      }
      result.options.localTime = at;
    } else if (arg == "--seed") {
      if (i + 1 >= args.size()) return fail("--seed needs a number");
      uint32_t seed = 0;
      if (!ParseSeedOption(args[++i], &seed)) {
        return fail("--seed takes a whole number from 0 to 4294967295, not '" + args[i] + "'");
      }
      result.options.randomSeed = seed;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + arg + "'");
    } else {
      if (folderSeen) return fail("only one game folder can be given");
      result.options.gameFolder = arg;
      folderSeen = true;
    }
  }
  if (!result.options.headless && (!result.options.inputFile.empty() || !result.options.shots.empty())) {
    return fail("--input and --shot need --headless");
  }
  if (!result.options.headless && result.options.localTime) return fail("--local-time needs --headless");
  return result;
}

}  // namespace qvx
